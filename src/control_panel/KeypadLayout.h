#pragma once

#include <array>

// Where the keypad's keys stand (0 … 9, then 系統 and 区間), in twips; every key is kKeypadKeyWidth wide.
// Kept apart from the window so that the start-up floor draws the very same keypad.
namespace control_panel {

struct KeypadKey {
    int x, y, h;
};

inline constexpr int kKeypadKeyWidth = 450;
inline constexpr std::array<KeypadKey, 12> kKeypadKeys{{{330, 1815, 405},
                                                        {330, 1395, 390},
                                                        {810, 1395, 390},
                                                        {1290, 1395, 390},
                                                        {330, 975, 390},
                                                        {810, 975, 390},
                                                        {1290, 975, 390},
                                                        {330, 570, 390},
                                                        {810, 570, 390},
                                                        {1290, 570, 390},
                                                        {810, 1815, 390},
                                                        {1290, 1815, 390}}};

} // namespace control_panel
