// Which screen runs each state: the one place where a screen is wired in.
#pragma once

#include <map>
#include <memory>

namespace game::flow {

struct Screen;

class ScreenTable {
public:
    static std::map<int, Screen> defaults();
    // The defaults, made once and never changed; every new game starts
    // with them.
    static std::shared_ptr<const std::map<int, Screen>> standard();
};

}  // namespace game::flow
