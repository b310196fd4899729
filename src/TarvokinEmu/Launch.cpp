/*
 * Builds the run from the command line: parses the options into the shared Config, bounds the
 * screen and zoom, picks a font when none was given, and prints the banner and the result. It then
 * has the Emulator create the phone screen and the window, in that order. Last, it starts the
 * MIDlet named by -MIDletClass, or else the one named by the MIDlet-1 attribute of the bundled
 * manifest. Clamping comes before the font choice because the font depends on the bounded screen
 * size.
 */
#include "TarvokinEmu/Launch.h"

#include <algorithm>
#include <climits>

#include "TarvokinEmu/Config.h"
#include "TarvokinEmu/Emulator.h"
#include "TarvokinEmu/Resources.h"
#include "TarvokinEmu/SharedState.h"
#include "java/lang/Exceptions.h"
#include "platform/Console.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"

namespace TarvokinEmu {

using platform::Console;

namespace {

// Beyond these the screen image or the window could not be allocated.
constexpr int kMaxScreenSide = 4096;
// Bounds the zoom: the larger screen side times the zoom stays within this.
constexpr int kMaxWindowSide = 16384;

// Java's indexOf: a start below 0 counts as 0; -1 when not found.
long indexOf(const std::string& text, const std::string& needle, long from) {
    // A failed earlier search gives -1, so a following search from -1 + 1 starts at the beginning
    // of the text.
    if (from < 0) from = 0;
    if (static_cast<std::size_t>(from) > text.size()) return -1;
    auto pos = text.find(needle, static_cast<std::size_t>(from));
    return pos == std::string::npos ? -1 : static_cast<long>(pos);
}

}  // namespace

// Takes an optional leading '-' and then digits only; no '+', spaces or other signs. An empty
// string or a lone "-" gives nullopt. The loop stops once the value passes INT_MAX + 1, so a long
// digit string cannot overflow the long long. "-2147483648" is kept, while "2147483648" passes the
// loop but fails the range check below.
std::optional<int> Launch::parseInt(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return std::nullopt;
    return static_cast<int>(value);
}

// Unknown words are skipped. Each option sets its fields in argument order, so a later option
// wins. Only the last -MIDletClass is returned; without it the result is nullopt.
std::optional<std::string> Launch::applyCommandLine(const std::vector<std::string>& a) {
    Config& c = config();
    std::optional<std::string> className;
    const std::size_t n = a.size();
    // Stores the value if it parses; says whether it did.
    auto setIf = [&](std::size_t at, int& field) {
        auto v = parseInt(a[at]);
        if (v) field = *v;
        return v.has_value();
    };
    for (std::size_t i = 0; i < n; ++i) {
        // "-canvas 240 320" sets the width and height, and "-softkeys -21 -22" sets the left and
        // right soft keys. The first value is consumed even when it does not parse, and then the
        // second is not read.
        if (a[i] == "-canvas" || a[i] == "-softkeys") {
            int& first = a[i] == "-canvas" ? c.screenWidth : c.leftSoftKey;
            int& second = a[i] == "-canvas" ? c.screenHeight : c.rightSoftKey;
            // A first value that does not parse ends the option there.
            if (i + 1 < n && setIf(++i, first) && i + 1 < n) setIf(++i, second);
        }
        // A value that does not parse is consumed and the earlier zoom stays.
        if (a[i] == "-zoom" && i + 1 < n) setIf(++i, c.zoom);
        if (a[i] == "-debug") c.debugOutput = true;
        if (a[i] == "-font" && i + 1 < n) c.fontName = a[++i];
        if (a[i] == "-3d") c.openGl = true;
        if (a[i] == "-pixelExact") c.pixelExact = true;
        if (a[i] == "-maxFPS" && i + 1 < n) setIf(++i, c.maxFps);
        if (a[i] == "-keymap" && i + 1 < n) {
            c.keymapName = a[++i];
            // This key set also sets both soft keys, so whichever of -keymap SI-SL55 and -softkeys
            // comes later decides them.
            if (c.keymapName == "SI-SL55") {
                const platform::phone::KeySet& k = platform::phone::kSiemensSL55Keys;
                c.keyUp = k.up;
                c.keyDown = k.down;
                c.keyLeft = k.left;
                c.keyRight = k.right;
                c.keyFire = k.fire;
                c.leftSoftKey = k.leftSoftKey;
                c.rightSoftKey = k.rightSoftKey;
            } else if (c.keymapName == "PC") {
                c.pcKeyboard = true;
            }
        }
        if (a[i] == "-MIDletClass" && i + 1 < n) className = a[++i];
    }
    return className;
}

// Example: a 5000 x 100 canvas becomes 4096 wide. The zoom bound is then 16384 / 4096 = 4, so a
// zoom of 10 becomes 4, with one message for each change.
void Launch::clampConfiguration() {
    Config& c = config();
    auto clamp = [](int& value, int low, int high, const char* what) {
        if (value < low || value > high) {
            int was = value;
            value = value < low ? low : high;
            Console::println(std::string(what) + " " + std::to_string(was) + " is out of range; using " +
                             std::to_string(value));
        }
    };
    clamp(c.screenWidth, 1, kMaxScreenSide, "Canvas width");
    clamp(c.screenHeight, 1, kMaxScreenSide, "Canvas height");
    int maxZoom = std::max(1, kMaxWindowSide / std::max(c.screenWidth, c.screenHeight));
    clamp(c.zoom, 1, maxZoom, "Zoom");
}

// Example: 240 x 320 is exactly 76800 and gets NK-6600. 128 x 160 = 20480 gets NK-6020, 128 x 128
// = 16384 gets NK-3300, and anything below 12000 gets SI-SL55.
std::string Launch::fontForScreen(int width, int height) {
    long long area = static_cast<long long>(width) * height;
    // Screens up to 240 x 320 keep the handset-sized set; anything larger
    // gets the desktop-sized one.
    if (area > 76800) return "SE-S700";
    if (area >= 28000) return "NK-6600";
    if (area >= 18000) return "NK-6020";
    if (area >= 12000) return "NK-3300";
    return "SI-SL55";
}

// Returns the third comma-separated field after "MIDlet-1:", read up to the next carriage return
// or the end of the text, and trimmed. Example: "MIDlet-1: Game, /i.png, com.x.Main\r\n" gives
// "com.x.Main".
std::string Launch::classNameFromManifest(const std::string& text) {
    long p = indexOf(text, "MIDlet-1:", 0);
    long c1 = indexOf(text, ",", p + 1);
    long c2 = indexOf(text, ",", c1 + 1);
    long e = indexOf(text, "\r", c2 + 1);
    if (e < 0) e = static_cast<long>(text.size());
    std::size_t begin = static_cast<std::size_t>(c2 + 1), end = static_cast<std::size_t>(e);
    // Java's trim(): everything up to and including the space character.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(begin, end - begin);
}

void Launch::printBanner() {
    for (const char* line : {" ", "TarvokinEmu v2.1 - Rev.5", "-------------------------", " ", "usage:",
                             "java Launch -canvas 240 320 -zoom 1 -softkeys -21 -22 -font SI-SL55 -keymap SI-SL55",
                             " "})
        Console::println(line);
}

void Launch::printConfiguration() {
    const Config& c = config();
    Console::println("Current configuration:");
    Console::println("----------------------");
    Console::println("Canvas: " + std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
    Console::println("Zoom: x" + std::to_string(c.zoom) + (c.pixelExact ? ", pixel-exact" : ""));
    Console::println("Softkeys: (" + std::to_string(c.leftSoftKey) + ")(" + std::to_string(c.rightSoftKey) + ")");
    Console::println("Font: " + c.fontName.value_or("null"));
    Console::println("Keymap: " + c.keymapName);
    Console::println(" ");
}

// The error reporter is installed first so that failures while the window is being set up are
// reported too.
Launch::Launch(const std::vector<std::string>& args) {
    // Failures on the event thread are reported as the handset runtime
    // reports any exception.
    platform::WindowSystem::current().events().setErrorReporter([](const std::exception& e) {
        Console::errln("Exception in thread \"event\"");
        java::lang::printStackTrace(e);
    });
    printBanner();
    emulator_ = std::make_unique<Emulator>();
    std::optional<std::string> className = applyCommandLine(args);
    clampConfiguration();
    Config& c = config();
    // The font is chosen after clamping, from the screen size that will actually be used.
    if (!c.fontName) c.fontName = fontForScreen(c.screenWidth, c.screenHeight);
    printConfiguration();

    emulator_->createScreen();
    emulator_->setupWindow(shared().fullScreen);

    if (!className) {
        const std::string manifest = "META-INF/MANIFEST.MF";
        // A read error and an absent manifest both leave className unset, and that leads to the
        // "missing" message below.
        try {
            auto bytes = readResource(manifest);
            if (bytes) {
                const std::string text(bytes->begin(), bytes->end());
                className = classNameFromManifest(text);
                // Without the attribute the class name is whatever the search
                // lands on; say what is wrong before the start fails on it.
                if (text.find("MIDlet-1:") == std::string::npos)
                    Console::errln("The manifest " + resourcePath(manifest) +
                                   " lacks the attribute MIDlet-1 (MIDlet-1: name, icon, class); reinstall the game.");
                else if (className->empty())
                    Console::errln("The manifest " + resourcePath(manifest) +
                                   " names no class in its attribute MIDlet-1 (MIDlet-1: name, icon, class); "
                                   "reinstall the game.");
            }
        } catch (const java::io::IOException&) {
        }
        if (!className) {
            Console::errln("The manifest " + resourcePath(manifest) + " is missing; reinstall the game.");
            // The plain resource name is also printed to standard output after the error line.
            Console::println(manifest);
        }
    }
    // Without a class name no MIDlet is started; the window stays and the constructor returns.
    if (className) emulator_->startMidlet(*className);
}

Launch::~Launch() = default;

}  // namespace TarvokinEmu
