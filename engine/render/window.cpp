#include "engine/render/window.h"

#include "engine/log/log.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace hc {

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
    // Without a display server SDL may still find a frame buffer device or a dummy driver and fail later
    // in a way that says less; a desktop run needs X11 or Wayland.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((!x11 || !*x11) && (!wayland || !*wayland) && (!driver || !*driver)) {
        error = "no display could be opened (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display could be opened (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.mFullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<Window> window(new Window());
    window->mWindow = SDL_CreateWindow(config.mTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       config.mWidth, config.mHeight, flags);
    if (!window->mWindow) {
        error = std::string("the window could not be created (") + SDL_GetError() + ")";
        return nullptr;
    }
    window->mContext = SDL_GL_CreateContext(window->mWindow);
    if (!window->mContext) {
        error = std::string("no OpenGL 3.3 context (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->mWindow, window->mContext);
    glewExperimental = GL_TRUE;
    if (const GLenum status = glewInit(); status != GLEW_OK) {
        error = std::string("OpenGL functions could not be loaded (") +
                reinterpret_cast<const char*>(glewGetErrorString(status)) + ")";
        return nullptr;
    }
    glGetError(); // glewInit leaves a harmless INVALID_ENUM behind on core profiles
    SDL_GL_SetSwapInterval(config.mVsync ? 1 : 0);
    Log::Info(std::string("window open: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return window;
}

Window::~Window() {
    if (mContext)
        SDL_GL_DeleteContext(mContext);
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::GetDrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(mWindow, &width, &height); }

void Window::Present() { SDL_GL_SwapWindow(mWindow); }

PictureRef Window::ReadFrame() const {
    int width = 0;
    int height = 0;
    GetDrawableSize(width, height);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom to top; pictures run top to bottom.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * rowBytes),
                    rowBytes, flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * rowBytes));
    return Picture::FromRgba("frame", width, height, std::move(flipped));
}

bool Window::SavePng(const Picture& picture, const std::string& path) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.GetPixels().data()), picture.GetWidth(),
                                           picture.GetHeight(), 32, picture.GetWidth() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("screenshot: ") + SDL_GetError());
        return false;
    }
    const int result = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (result != 0) {
        Log::Error("screenshot: could not write '" + path + "': " + IMG_GetError());
        return false;
    }
    return true;
}

} // namespace hc
