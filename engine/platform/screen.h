#pragma once

namespace hc {

/// How the screen is turned.
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

/// Screen and application state: size, orientation, sleep timeout, graphics tier and the quit request.
class Screen {
public:
    /// Sleep timeout meaning the screen never dims.
    static constexpr int kNeverSleep = -1;
    /// Sleep timeout meaning the system's own setting.
    static constexpr int kSystemSetting = -2;

    /// Width in pixels.
    int GetWidth() const { return mWidth; }
    /// Height in pixels.
    int GetHeight() const { return mHeight; }
    /// Sets the size (the window does this when it changes); the orientation follows unless fixed.
    void SetSize(int width, int height);
    /// The orientation.
    ScreenOrientation GetOrientation() const { return mOrientation; }
    /// Fixes the orientation (AutoRotation lets it follow the size again).
    void SetOrientation(ScreenOrientation orientation);
    /// Seconds of inactivity before the screen dims, or kNeverSleep / kSystemSetting.
    int GetSleepTimeout() const { return mSleepTimeout; }
    /// Sets the sleep timeout.
    void SetSleepTimeout(int timeout) { mSleepTimeout = timeout; }
    /// Graphics tier 1 (lowest) to 3.
    int GetGraphicsTier() const { return mGraphicsTier; }
    /// Sets the graphics tier (clamped to 1..3).
    void SetGraphicsTier(int tier) { mGraphicsTier = tier < 1 ? 1 : (tier > 3 ? 3 : tier); }
    /// Asks the application to quit at the end of the tick.
    void RequestQuit() { mQuitRequested = true; }
    /// True once quitting was asked.
    bool IsQuitRequested() const { return mQuitRequested; }

private:
    int mWidth = 1280;
    int mHeight = 720;
    ScreenOrientation mOrientation = ScreenOrientation::LandscapeLeft;
    bool mOrientationFixed = false;
    int mSleepTimeout = kSystemSetting;
    int mGraphicsTier = 3;
    bool mQuitRequested = false;
};

} // namespace hc
