// A data stream over a copy of one pack entry.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "java/io/DataReader.h"

namespace game::resources {

class ResourceStream {
public:
    explicit ResourceStream(std::vector<std::uint8_t> bytes)
        : bytes_(std::make_unique<std::vector<std::uint8_t>>(std::move(bytes))), reader_(*bytes_) {}
    java::io::DataReader& in() { return reader_; }
    std::size_t size() const { return bytes_->size(); }

private:
    std::unique_ptr<std::vector<std::uint8_t>> bytes_;
    java::io::DataReader reader_;
};

}  // namespace game::resources
