#pragma once
// The drawings behind SpriteBook, one function per family. Each returns an empty image for an argument it
// has no drawing for, which SpriteBook turns into the fallback.

#include <string>

#include "engine/render/Painter.h"

namespace engine::render::art {

// The palette shared by every family, so that the pictures read as one set.
inline const Color kInk = Rgb(0x1d2030);
inline const Color kRed = Rgb(0xd12a3a);
inline const Color kGold = Rgb(0xf2c14e);
inline const Color kGoldDark = Rgb(0xb07d1c);
inline const Color kCream = Rgb(0xfffdf7);
inline const Color kLine = Rgb(0xc8cbd6);

Color SuitColour(char suit);
/// A small deterministic hash for the families drawn from an index.
unsigned Mix(unsigned n);

Image Card(bool detailed, char suit, int value);
Image CardPlaceholder();
Image CardBlank();
Image CardShade();
Image Court(char suit, int value, int width, int height);
Image Back(int index);

Image Avatar(int index);
Image Character(int index, const std::string& reaction);

Image Frame(int index);
Image Background(int index);
Image Badge(const std::string& tier);
Image Bar(const std::string& tier);
Image SuitMark(char suit);
Image Coin(bool stack);
Image StarSprite(bool empty);
Image Dealer();
Image Ribbon(const std::string& colour);
Image Ui(const std::string& name);
Image Fx(const std::string& name);
Image Icon(const std::string& name);
Image Fallback();

}  // namespace engine::render::art
