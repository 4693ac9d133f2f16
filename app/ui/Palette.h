#pragma once
// The colours of the app's screens, named by role. A colour used by one widget alone stays beside it.

#include "engine/core/Math.h"

namespace Korvel::Palette {

inline constexpr engine::Color kInk{0.07f, 0.09f, 0.13f, 1};            ///< text on paper
inline constexpr engine::Color kPaper{0.97f, 0.95f, 0.90f, 1};          ///< windows and light cards
inline constexpr engine::Color kWhite{1, 1, 1, 1};                      ///< untinted images, text on buttons
inline constexpr engine::Color kGold{0.85f, 0.69f, 0.22f, 1};           ///< headings, highlights, the gold button
inline constexpr engine::Color kGreen{0.16f, 0.55f, 0.33f, 1};          ///< confirming buttons, our team
inline constexpr engine::Color kRed{0.72f, 0.20f, 0.18f, 1};            ///< refusing buttons, their team
inline constexpr engine::Color kBlue{0.18f, 0.38f, 0.74f, 1};           ///< neutral buttons
inline constexpr engine::Color kLiveRed{0.86f, 0.16f, 0.20f, 1};        ///< the mark of a live match
inline constexpr engine::Color kDeepGreen{0.06f, 0.27f, 0.18f, 0.96f};  ///< felt-coloured boards
inline constexpr engine::Color kPanel{0.10f, 0.12f, 0.20f, 0.95f};      ///< dark panels on the table
inline constexpr engine::Color kShade{0, 0, 0, 0.55f};  ///< see-through black: dims, backs of badges and buttons

}  // namespace Korvel::Palette
