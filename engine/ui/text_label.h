#pragma once

#include "engine/ui/ui_element.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace hc {

/// Where text sits in its label's rectangle.
enum class TextAlignment {
    UpperLeft,
    UpperCentre,
    UpperRight,
    MiddleLeft,
    MiddleCentre,
    MiddleRight,
    LowerLeft,
    LowerCentre,
    LowerRight,
};

/// A text label: UTF-8 text drawn in the element's rectangle. A line break in the text ("\n", or "\r\n")
/// starts a new line; the drawing wraps long lines at the rectangle's width. Only the first visible
/// characters are shown when a count is set (animated text uses it); the text itself stays whole.
class TextLabel : public UiElement {
public:
    /// Visible character count meaning "all of them".
    static constexpr size_t kAllCharacters = std::numeric_limits<size_t>::max();

    /// An empty label; labels do not take taps.
    TextLabel() : UiElement(false) {}

    /// The whole text, UTF-8.
    const std::string& GetText() const { return mText; }
    /// Replaces the text.
    void SetText(std::string text) { mText = std::move(text); }
    /// Text colour (opaque black by default).
    const UiColour& GetColour() const { return mColour; }
    /// Sets the text colour.
    void SetColour(const UiColour& colour) { mColour = colour; }
    /// Font size in canvas units (14 by default).
    float GetFontSize() const { return mFontSize; }
    /// Sets the font size; sizes below 1 count as 1.
    void SetFontSize(float size);
    /// Placement of the text in the rectangle (upper left by default).
    TextAlignment GetAlignment() const { return mAlignment; }
    /// Sets the placement.
    void SetAlignment(TextAlignment alignment) { mAlignment = alignment; }

    /// How many characters (code points) are shown; kAllCharacters by default.
    size_t GetVisibleCharacters() const { return mVisibleCharacters; }
    /// Shows only the first count characters (kAllCharacters shows everything).
    void SetVisibleCharacters(size_t count) { mVisibleCharacters = count; }
    /// The part of the text that is shown, never cut inside a character.
    std::string GetVisibleText() const;
    /// The shown text split at its line breaks, one entry per line drawn.
    std::vector<std::string> GetVisibleLines() const;

private:
    std::string mText;
    UiColour mColour{0.0f, 0.0f, 0.0f, 1.0f};
    float mFontSize = 14.0f;
    TextAlignment mAlignment = TextAlignment::UpperLeft;
    size_t mVisibleCharacters = kAllCharacters;
};

} // namespace hc
