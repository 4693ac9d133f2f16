#pragma once
// Every picture of the game, drawn procedurally from its id, once, into a cached RGBA image.
//
// Sprite ids (lower case words, '/' between parts; numbers are decimal):
//   card/<style>/<suit>/<value>  a whole card face. style: simple | detailed; suit: S H D C;
//                                value: 2..14 (11 jack, 12 queen, 13 king, 14 ace) or J Q K A.
//                                detailed number cards show the pip pattern, simple ones one large suit.
//   card/placeholder             the empty card slot (the placeholder card of a trick)
//   card/blank                   a plain card face without marks, for views built from parts
//   card/shade                   the grey overlay of a disabled card
//   court/<suit>/<value>         the centre picture of a jack, queen, king or ace (11..14)
//   back/<n>                     card back n >= 0 (any index: patterns and colours cycle)
//   avatar/<n>                   picture avatar n >= 500 (a portrait in a circle)
//   char/<n>/<reaction>          animated character n in 0..7; reaction: idle smile laughing angry cry surprise
//   frame/<n>                    avatar frame n >= 0 (a ring with its centre clear)
//   bg/<n>                       table background n >= 0
//   badge/<tier>                 tier: bronze silver gold, or locked (a medal not earned yet)
//   bar/<tier>                   a progress bar fill in a medal's colours; tier: bronze silver gold
//   suit/<suit>                  a suit mark S H D C (also pip/<suit>)
//   coin, coin/stack             one coin, a stack of coins
//   star, star/empty             a gold star, an empty star slot
//   dealer                       the dealer mark
//   ribbon, ribbon/<colour>      a banner ribbon; colour: red blue green gold purple
//   icon/<name>                  button icons, see IconNames()
//   ui/<name>                    round, circle, ring, glow, pill, shadow, white
//   fx/<name>                    particles: spark, confetti, dot, flash, smoke, star
//   remote/<n>                   a picture made at run time (a download), kept from AddPicture to RemovePicture
// Any other id draws the fallback: a magenta and black checker with a question mark.

#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace engine::render {

class SpriteBook {
public:
    /// The sprite of this id, drawn on first use; unknown ids give the fallback picture.
    static const Image& Get(const std::string& id);
    /// Draws those of `ids` not drawn yet, several at once on worker threads, and keeps them for Get: a frame that
    /// shows many new pictures (the table's first) waits for the longest, not for all in turn.
    static void Prepare(std::span<const std::string> ids);
    /// Whether the id has a drawing of its own.
    static bool IsKnown(const std::string& id);
    /// Draws the sprite afresh (no cache); `known` tells whether it was the fallback.
    static Image Draw(const std::string& id, bool* known = nullptr);
    static void Clear();
    /// Forgets one picture (the next Get draws it again); no reference to it may be in use.
    static void Release(const std::string& id);
    static std::size_t cachedCount();

    /// Keeps a picture made at run time under a fresh id "remote/<n>" and returns the id. Release and Clear, which
    /// drop drawings that can be made again, keep it; ids are never reused, so no renderer holds a stale texture.
    static std::string AddPicture(Image image);
    /// Drops a picture AddPicture kept; the id then draws the fallback.
    static void RemovePicture(const std::string& id);

    /// One id of every family above (for tests and a gallery).
    static std::vector<std::string> SampleIds();
    static const std::vector<std::string>& IconNames();
    static const std::vector<std::string>& Reactions();

    /// Where pip cell `cell` (0..12) sits on a card face, 0..1 from the top left; cells 0..3 are the left column
    /// from the top, 4..6 the centre column, 7..10 the right column, 11 and 12 the middle of the side columns.
    static Vector2 PipCell(int cell);
    /// The lit pip cells of a number card 2..10 in the detailed style (empty for other values).
    static std::vector<int> PipPattern(int value);
};

}  // namespace engine::render
