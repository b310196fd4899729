/*
 * Maps class names to factory functions so a MIDlet can be made from its name: registerClass
 * stores or replaces a factory, create looks one up and calls it, and classNames lists what is
 * registered. The table and its mutex are function-local statics, so each exists from its first
 * use, even when registration runs during static initialisation.
 */
#include "TarvokinEmu/MIDletRegistry.h"

#include <map>
#include <mutex>

#include "java/lang/Exceptions.h"
#include "javax/microedition/midlet/MIDlet.h"

namespace TarvokinEmu {

namespace {
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, MIDletRegistry::Factory>& registry() {
    static std::map<std::string, MIDletRegistry::Factory> table;
    return table;
}
}  // namespace

void MIDletRegistry::registerClass(const std::string& className, Factory factory) {
    std::lock_guard lock(registryMutex());
    registry()[className] = std::move(factory);
}

std::shared_ptr<javax::microedition::midlet::MIDlet> MIDletRegistry::create(const std::string& className) {
    // The factory is copied out under the lock and called after the lock is released, so a factory
    // that registers or creates classes does not block on this non-recursive mutex.
    Factory factory;
    {
        std::lock_guard lock(registryMutex());
        auto it = registry().find(className);
        if (it == registry().end())
            throw java::lang::ClassNotFoundException(className.empty() ? "(no class name given)" : className);
        factory = it->second;
    }
    auto midlet = factory();
    // A factory that returns null is reported as a failed cast rather than as a missing class.
    if (!midlet) throw java::lang::ClassCastException(className + " is not a MIDlet");
    return midlet;
}

std::vector<std::string> MIDletRegistry::classNames() {
    std::lock_guard lock(registryMutex());
    std::vector<std::string> names;
    // Names come out in std::map order, sorted by string comparison.
    for (auto& [name, factory] : registry()) names.push_back(name);
    return names;
}

}  // namespace TarvokinEmu
