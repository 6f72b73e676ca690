#pragma once

#include "engine/resources/picture.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace hc {

/// How the game window opens.
struct WindowConfig {
    std::string mTitle = "Harbor City";
    int mWidth = 1280;
    int mHeight = 720;
    bool mFullscreen = false;
    bool mVsync = true;
};

/// The game window with its OpenGL 3.3 core context (only what GLES 3 also has is used).
class Window {
public:
    /// Opens a window; null with a one-line reason in error when no display or context is available.
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The SDL window.
    SDL_Window* GetSdlWindow() const { return mWindow; }
    /// The OpenGL context (an SDL_GLContext).
    void* GetGlContext() const { return mContext; }
    /// Drawable size in pixels.
    void GetDrawableSize(int& width, int& height) const;
    /// Shows the frame drawn since the last call.
    void Present();
    /// Reads the frame drawn so far (before Present) as a picture, rows top to bottom.
    PictureRef ReadFrame() const;
    /// Writes a picture as a PNG file; false with a log line on failure.
    static bool SavePng(const Picture& picture, const std::string& path);

private:
    Window() = default;
    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
};

} // namespace hc
