#pragma once

#include "editor/ShowingWatcher.h"
#include "processor/TorvaneAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace torvane
{
// The window's side of granulating a file, laid over the line area: a highlight while files are
// dragged over it, the file chooser of "Load audio...", and a banner that tells how a load goes:
// "Loading ..." while the loader works, what was loaded (fading after a few seconds), or why a
// file was refused (until clicked, or fading after longer). The loading itself is the
// processor's, off the message thread; this view asks it to load and reads its status.
//
// It takes mouse clicks only on the banner (a click dismisses it): everywhere else the line
// editors below it keep every gesture.
class HistoryLoadView : public juce::Component, private juce::Timer
{
public:
    static constexpr int loadedShownMs = 4000, refusedShownMs = 15000, fadeMs = 600;

    explicit HistoryLoadView (TorvaneAudioProcessor& processor);
    ~HistoryLoadView() override;

    // The files of a drag, at a point in this view's coordinates: highlighted while over the view.
    void dragAt (const juce::StringArray& files, juce::Point<int> point);
    void dragEnded();
    // Loads the first audio file of a drop over the view; true if the drop was over it.
    bool drop (const juce::StringArray& files, juce::Point<int> point);

    // "Load audio...": an asynchronous chooser of the readable kinds of file.
    void chooseFile();
    // The chooser while it is open (for tests and for whoever drives the window).
    juce::FileChooser* getChooser() noexcept { return chooser.get(); }
    // The kinds the reader knows (it tells them by their content; the chooser and a drop of
    // several files go by the name), and the chooser's filter for them.
    static const char* const readableExtensions;
    static juce::String readableFilePatterns();

    // What the window shows now.
    bool isHighlighted() const noexcept { return highlightedFile.isNotEmpty(); }
    juce::String getBannerText() const { return bannerOpacity() > 0.0f ? bannerText : juce::String(); }
    juce::Rectangle<int> getBannerBounds() const;

    void paint (juce::Graphics&) override;
    bool hitTest (int x, int y) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    // Reads the loader's status and fades the banner.
    void followStatus();
    void timerCallback() override { followStatus(); }
    void followShowing();
    void showStatus (const HistoryFileLoader::Status& status);
    float bannerOpacity() const;

    TorvaneAudioProcessor& processor;
    const std::atomic<float>& freeze;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::String highlightedFile;
    juce::String bannerText;
    bool bannerIsError = false;
    bool bannerSaysFrozen = false;
    std::uint32_t statusShown = 0;
    juce::uint32 bannerSince = 0; // ms counter
    int bannerShownMs = 0;        // before it fades; 0: while the load runs
    bool dismissed = true;
    ShowingWatcher showingWatcher {*this, [this] { followShowing(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HistoryLoadView)
};
} // namespace torvane
