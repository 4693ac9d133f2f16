/*
 * Keeps the telemetry vocabulary in one place, so that senders share the same spelling. The daily
 * report in ShopOrbekServer, for example, uses Collectibles as its counter and puts words such as
 * Frame or CardBackInUseToday in the kingdom field. The strings are sent as written, so changing
 * one starts a separate series in the recorded data.
 */
#pragma once
// The words of the cosmetics' telemetry rows, and the shift of a picture avatar's number in them.

namespace AnimAvater {

struct EventData {
    /// A picture avatar's number in telemetry is its id minus this (500 gives 4).
    static constexpr int OffsetSpriteIndex = 496;

    // The same text as the literal the profile screens pass as counter for their clicks.
    static constexpr const char* Button = "button";
    static constexpr const char* Store = "store";
    static constexpr const char* InGame = "in_game";
    static constexpr const char* Lobby = "lobby";
    static constexpr const char* Popup = "popup";
    static constexpr const char* Show = "show";
    static constexpr const char* Hide = "hide";
    static constexpr const char* Avatar = "avatar";
    // Animated characters and picture avatars are told apart by their own words; in the daily
    // report, ids below 500 count under this one and the others under AvatarSprite.
    static constexpr const char* AvatarAnim = "avatar_animation";
    static constexpr const char* AvatarSprite = "avatar_sprite";
    static constexpr const char* Frame = "frame";
    static constexpr const char* Use = "use";
    static constexpr const char* WatchAds = "watch_ads";
    static constexpr const char* UpdateProfileOk = "update_profile_ok";
    static constexpr const char* AvatarPreview = "avatar_preview";
    static constexpr const char* UpdateProfile = "update_profile";
    static constexpr const char* Ads = "ads";
    static constexpr const char* Complete = "complete";
    static constexpr const char* Failed = "failed";
    static constexpr const char* Clicked = "clicked";
    static constexpr const char* Loaded = "loaded";
    static constexpr const char* Rewarded = "rewarded";
    static constexpr const char* Skipped = "skipped";
    static constexpr const char* DontLoad = "don't load";
    static constexpr const char* Collectibles = "collectibles";
    // One word serves both avatar kinds here, because the daily row carries the avatar's id in its
    // phylum: "7" is a character, "501" a picture.
    static constexpr const char* AvatarInUseToday = "avatar_in_use_today";
    static constexpr const char* FrameInUseToday = "frame_in_use_today";
    // Unlocks and changes have separate words for the two avatar kinds, unlike the preview and
    // in-use words.
    static constexpr const char* AvatarAnimUnlockSucess = "avatar_animation_unlock_sucess";
    static constexpr const char* AvatarSpriteUnlockSucess = "avatar_sprite_unlock_sucess";
    static constexpr const char* FrameUnlockSucess = "frame_unlock_sucess";
    static constexpr const char* AvatarAnimChange = "avatar_animation_change";
    static constexpr const char* AvatarSpriteChange = "avatar_sprite_change";
    static constexpr const char* FrameChange = "frame_change";
    // Backgrounds, card backs and card fonts follow one pattern of five words: the item itself,
    // its unlock, change, preview and daily use.
    static constexpr const char* Background = "background";
    static constexpr const char* BackgroundUnlockSucess = "background_unlock_sucess";
    static constexpr const char* BackgroundChange = "background_change";
    static constexpr const char* BackgroundPreview = "background_preview";
    static constexpr const char* BackgroundInUseToday = "background_in_use_today";
    static constexpr const char* CardBack = "cardback";
    static constexpr const char* CardBackUnlockSucess = "cardback_unlock_sucess";
    static constexpr const char* CardBackChange = "cardback_change";
    static constexpr const char* CardBackPreview = "cardback_preview";
    static constexpr const char* CardBackInUseToday = "cardback_in_use_today";
    static constexpr const char* CardFont = "cardfont";
    static constexpr const char* CardFontUnlockSucess = "cardfont_unlock_sucess";
    static constexpr const char* CardFontChange = "cardfont_change";
    static constexpr const char* CardFontPreview = "cardfont_preview";
    static constexpr const char* CardFontInUseToday = "cardfont_in_use_today";
};

}  // namespace AnimAvater
