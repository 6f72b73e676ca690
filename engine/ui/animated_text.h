#pragma once

#include "engine/core/component.h"

#include <cstddef>
#include <string>

namespace hc {

class TextLabel;

/// Reveals the text of the TextLabel on its object character by character (one is added when there is
/// none). The label always holds the whole text, so code that reads it gets everything at once; only the
/// drawing shows the growing part.
///
/// The reveal counts unscaled time: UI keeps moving while the game is paused at time scale 0. Characters
/// are code points, not bytes, so Chinese text reveals one character at a time like English.
class AnimatedText : public Component {
public:
    /// The whole text (the label's).
    const std::string& GetText() const;
    /// Replaces the text. A running reveal carries on over the new text; otherwise all of it shows.
    void SetText(std::string text);
    /// Starts the reveal from the first character after delay seconds of unscaled time (0 by default); no
    /// character shows before then.
    void Play(float delay = 0.0f);
    /// Ends the reveal and shows the whole text.
    void Finish();
    /// True while characters are still to come.
    bool IsPlaying() const { return mPlaying; }
    /// Number of characters shown now (all of them when not playing).
    size_t GetRevealedCount() const;
    /// Characters revealed per second (30 by default).
    float GetCharactersPerSecond() const { return mCharactersPerSecond; }
    /// Sets the reveal speed; must be positive.
    void SetCharactersPerSecond(float rate);

protected:
    /// Makes sure the label exists and shows the current reveal state.
    void OnCreate() override;
    /// After the frame hooks, so that a Play or SetText of this tick shows in this tick's drawing.
    void OnLateFrame() override;

private:
    TextLabel& GetLabel();
    const TextLabel* FindLabel() const;
    void Apply();

    double mStartTime = 0.0; // unscaled time of Play
    float mDelay = 0.0f;
    float mCharactersPerSecond = 30.0f;
    bool mPlaying = false;
};

} // namespace hc
