// Sprite ids both stages show: the launch counter of the swing stage's queue
// and the crash stage's HUD, and the goal counter's parts.
#pragma once

#include <cstdint>

namespace game::stage {

struct StageSprites {
    static constexpr std::int32_t kLaunchIcon = 0x30043, kLaunchDigits = 0x3006B;
    static constexpr std::int32_t kLaunchCounter = 0x4006D, kSeparator = 0x40028, kGoalDigits = 0x4005A;
    // The separator's frame between the goal counter's numbers.
    static constexpr int kSeparatorFrame = 11;
};

}  // namespace game::stage
