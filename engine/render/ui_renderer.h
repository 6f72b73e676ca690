#pragma once

#include "engine/core/handle.h"
#include "engine/math/math.h"
#include "engine/resources/picture.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_rect.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ImDrawList;

namespace hc {

class Dropdown;
class UiImage;

/// Draws the engine's UI model with Dear ImGui: canvases in sort order, their rectangles, and on each the
/// labels, images (with fill amount), buttons, dropdowns and scroll views. Call Draw between
/// ImGuiLayer::BeginFrame and EndFrame. Game code never sees ImGui; it only builds the UI model.
class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Draws one layout (screen pixels, origin bottom-left) onto the ImGui background of the frame.
    void Draw(const UiLayout& layout);

    /// Draws a notice box near the top of the screen over everything else (the desktop host's toasts and
    /// screens). Text in UTF-8; screen size in pixels.
    void DrawNotice(std::string_view text, Vec2 screenSize);

    /// Offers a tap to the option lists of open dropdowns drawn in the last frame, which lie outside the UI
    /// model's rectangles. True when a list took it (an option was chosen or the list was closed); the
    /// tap then must not reach the UI model. Point in pixels, origin bottom-left.
    bool TakeTap(Vec2 point);

    /// Drops the GPU copies of pictures no longer in use (also done every few hundred frames on its own).
    void CollectTextures();

    /// Where one frame draws: an ImGui draw list over a screen of this height (the UI model is y-up, ImGui
    /// y-down).
    struct Frame {
        ImDrawList* mList = nullptr;
        float mHeight = 0.0f;
    };

private:
    struct Texture {
        std::weak_ptr<const Picture> mPicture;
        uint32_t mId = 0;
    };
    struct OpenList {
        Handle<Dropdown> mDropdown;
        UiRect mRect;
        float mRowHeight = 0.0f;
    };

    uint32_t TextureFor(const PictureRef& picture);
    void DrawImage(const Frame& frame, const UiImage& image, const UiLayout::Entry& entry);

    std::unordered_map<const Picture*, Texture> mTextures;
    std::vector<OpenList> mOpenLists;
    uint64_t mFrames = 0;
};

} // namespace hc
