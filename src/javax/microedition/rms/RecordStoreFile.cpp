/*
 * Reads and writes the record-store save file. The layout is a modified-UTF-8 magic string, a
 * reserved int and a store count, then for each store a UTF name, a one-byte record count and
 * length-prefixed records, and finally a trailer string. parse walks the bytes through a
 * DataReader and tags every short or malformed read with the store and record it hit. It also
 * refuses counts and names that could not be written back. serialize emits the same layout through
 * a DataWriter, and the remaining functions wrap platform::Files, turning its errors into
 * IOException.
 */
#include "javax/microedition/rms/RecordStoreFile.h"

#include <cassert>

#include "java/io/DataReader.h"
#include "java/io/DataWriter.h"
#include "java/io/ModifiedUtf8.h"
#include "java/lang/Exceptions.h"
#include "platform/Files.h"

namespace javax::microedition::rms {

namespace {

using java::io::DataReader;
using java::io::DataWriter;
using java::io::EOFException;
using java::io::IOException;
using java::io::UTFDataFormatException;

// Written as the first UTF string of every file; parse reads a string at that place but does not
// compare it with this value.
constexpr const char* kMagic = "TKEMURMS";
constexpr const char* kTrailer = "FIN!";

// Runs step and prefixes the message of a short or malformed read with
// where it happened; the exception keeps its class.
template <typename F>
auto withContext(const std::string& where, F&& step) {
    // Only EOF and UTF format errors are rethrown with the prefix; any other exception passes
    // through unchanged. The return type follows step, so the caller still gets the value that was
    // read.
    try {
        return step();
    } catch (const EOFException& e) {
        throw EOFException(where + ": " + e.getMessage());
    } catch (const UTFDataFormatException& e) {
        throw UTFDataFormatException(where + ": " + e.getMessage());
    }
}

// For example, index 2 with name "hi" gives store 2 "hi", while a null name gives just store 2,
// which is used before the name has been read.
std::string storeLabel(int index, const std::string* name) {
    std::string s = "store " + std::to_string(index);
    if (name) s += " \"" + *name + "\"";
    return s;
}

RecordStoreFile::Store parseStore(DataReader& in, int index) {
    RecordStoreFile::Store store;
    store.name = withContext(storeLabel(index, nullptr) + " name", [&] { return in.readUTF(); });
    // Raw 00 bytes are read but written back as C0 80; a name that then no
    // longer fits would make every later save fail.
    if (const std::size_t length = java::io::ModifiedUtf8::encodedLength(store.name); length > 0xFFFF) {
        throw UTFDataFormatException(storeLabel(index, nullptr) + " name: " + std::to_string(length) +
                                     " bytes once written back, at most 65535");
    }
    const std::string label = storeLabel(index, &store.name);
    // One unsigned byte, so 0 to 255, before the kMaxRecords check below.
    const int count = withContext(label + " record count", [&] { return in.readUnsignedByte(); });
    // position() - 1 points back at the count byte just consumed.
    if (count > RecordStoreFile::kMaxRecords) {
        throw IOException(label + ": record count " + std::to_string(count) + " at offset " +
                          std::to_string(in.position() - 1) + ", at most " +
                          std::to_string(RecordStoreFile::kMaxRecords) + " fit");
    }
    store.records.reserve(count);
    // Records are numbered from 1 in the error messages.
    for (int id = 1; id <= count; ++id) {
        const std::string where = label + " record " + std::to_string(id);
        const std::int32_t length = withContext(where + " length", [&] { return in.readInt(); });
        // readInt is signed; a negative length is refused here, before the cast to size_t would
        // turn it into an enormous read. position() - 4 is where the length field began.
        if (length < 0) {
            throw IOException(where + ": negative length " + std::to_string(length) + " at offset " +
                              std::to_string(in.position() - 4));
        }
        // Too few bytes left raises EOFException, which comes out prefixed with this record's
        // label.
        auto data = withContext(where + " data", [&] { return in.readFully(static_cast<std::size_t>(length)); });
        store.records.emplace_back(data.begin(), data.end());
    }
    return store;
}

}  // namespace

// Throws EOFException, UTFDataFormatException or IOException with a located message. A store count
// of zero or below yields an empty vector.
std::vector<RecordStoreFile::Store> RecordStoreFile::parse(std::span<const std::uint8_t> bytes) {
    DataReader in(bytes);
    // The magic and the reserved word are consumed and their values dropped; only a short or
    // malformed read fails here.
    withContext("magic", [&] { return in.readUTF(); });
    withContext("reserved word", [&] { return in.readInt(); });
    const std::int32_t n = withContext("store count", [&] { return in.readInt(); });
    // n is signed, so a negative count passes this test and the loop below then reads no stores.
    if (n > kMaxStores) {
        throw IOException("store count " + std::to_string(n) + ", at most " + std::to_string(kMaxStores) +
                          " fit");
    }
    std::vector<Store> stores;
    if (n > 0) stores.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) stores.push_back(parseStore(in, i));
    // Whatever follows (normally the trailer) is not looked at.
    return stores;
}

// Writes stores in the order of the span; taking pointers lets callers choose or reorder stores
// without building new Store values. The store and record limits are only asserted, so callers
// must stay within kMaxStores and kMaxRecords.
std::vector<std::uint8_t> RecordStoreFile::serialize(std::span<const Store* const> stores) {
    assert(stores.size() <= static_cast<std::size_t>(kMaxStores));
    DataWriter out;
    out.writeUTF(kMagic);
    out.writeInt(0);
    // The reserved word is always written as 0, followed by the store count.
    out.writeInt(static_cast<std::int32_t>(stores.size()));
    for (const Store* store : stores) {
        assert(store->records.size() <= static_cast<std::size_t>(kMaxRecords));
        out.writeUTF(store->name);
        // The count goes out as a single byte; the assert above keeps it within kMaxRecords.
        out.writeByte(static_cast<int>(store->records.size()));
        for (const Record& record : store->records) {
            assert(record.size() <= 0x7FFFFFFFu);
            out.writeInt(static_cast<std::int32_t>(record.size()));
            out.write(record);
        }
    }
    // Follows the last store; parse stops before it and never reads it.
    out.writeUTF(kTrailer);
    return out.take();
}

// Builds a pointer list in vector order and forwards to the span overload.
std::vector<std::uint8_t> RecordStoreFile::serialize(const std::vector<Store>& stores) {
    std::vector<const Store*> order;
    order.reserve(stores.size());
    for (const Store& s : stores) order.push_back(&s);
    return serialize(order);
}

// Maps the platform status one to one onto FileContents and moves the bytes and error text across,
// so a missing file stays distinct from an unreadable one.
RecordStoreFile::FileContents RecordStoreFile::emuReadWholeFile(const std::string& path) {
    platform::Files::Contents read = platform::Files::readWhole(path);
    FileContents result;
    result.status = read.status == platform::Files::Contents::Status::Read      ? FileContents::Status::Read
                    : read.status == platform::Files::Contents::Status::Missing ? FileContents::Status::Missing
                                                                                 : FileContents::Status::Unreadable;
    result.bytes = std::move(read.bytes);
    result.error = std::move(read.error);
    return result;
}

// platform::Files::Error becomes IOException with the same message.
void RecordStoreFile::writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    try {
        platform::Files::replaceAtomically(path, bytes);
    } catch (const platform::Files::Error& e) {
        throw IOException(e.what());
    }
}

// Renames path to path + ".bad", replacing an older one. Returns false when path does not exist
// and throws IOException on any other failure.
bool RecordStoreFile::moveAside(const std::string& path) {
    try {
        return platform::Files::moveReplacing(path, path + ".bad");
    } catch (const platform::Files::Error& e) {
        throw IOException(e.what());
    }
}

}  // namespace javax::microedition::rms
