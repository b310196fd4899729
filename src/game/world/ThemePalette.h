// The four colours of each theme's backdrop: the sky from the top down to
// its band, then the ground band down to the bottom. Shared by the stages
// and the map pictures of the content tool.
#pragma once

#include <array>

namespace game::world {

struct ThemePalette {
    static constexpr int kThemes = 4;
    static constexpr int kSwingTheme = 3;  // the swing stage's own, whatever the level's
    static constexpr std::array<std::array<int, 4>, kThemes> kColours = {{
        {0xFFA055, 0xFFFD7D, 0x99E6FF, 0x8D7E7F},
        {0x8BCAFF, 0xFEF001, 0xA9DCEA, 0xFCFFFF},
        {0x5596B1, 0x846D51, 0x846D51, 0xC4641D},
        {0x45C4ED, 0xF2D4D8, 0xFFFFFF, 0xB6DBF3},
    }};
};

}  // namespace game::world
