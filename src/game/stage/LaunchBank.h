// What the swing stage hands the crash stage: the launches it banked, in
// banking order, and the power-ups each carries. The swing stage fills it
// from its start; the crash stage spends it (aim charges are used up).
#pragma once

#include <vector>

namespace game::stage {

struct LaunchBank {
    int banked = 0;
    // Launch i breaks through what it hits (the smash target was touched).
    std::vector<char> smash;
    // Launch i's aim charges.
    std::vector<int> aims;
};

}  // namespace game::stage
