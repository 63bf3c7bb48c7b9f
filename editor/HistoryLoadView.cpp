/*
 * Shows the drag highlight, the file chooser and the load banner over the line area, asking the
 * processor to load and then polling the loader's status. A timer ticks every pollMs while the
 * view is showing. Each tick shows a status whose number is new and fades or dismisses the banner.
 * bannerOpacity derives the fade from the time since the banner appeared, and hitTest uses it so
 * only a visible banner takes clicks.
 */
#include "editor/HistoryLoadView.h"

#include "lookandfeel/Palette.h"
#include "processor/Parameters.h"

namespace torvane
{
namespace
{
    constexpr int pollMs = 50;
    constexpr int bannerHeight = 22, bannerTop = 12, bannerPadding = 14, closeWidth = 18;
    const juce::Colour accent {palette::accent};
    const juce::Colour errorColour {0xffd8423a};

    bool looksLikeAudio (const juce::String& path)
    {
        return juce::File (path).hasFileExtension (HistoryLoadView::readableExtensions);
    }

    // The first file that looks like audio, else the first: a drop of one odd file is still
    // answered, with the reason it cannot be loaded.
    juce::String chosenFile (const juce::StringArray& files)
    {
        for (const auto& path : files)
            if (looksLikeAudio (path))
                return path;
        // An empty list gives an empty path, which dragAt and drop treat as no file.
        return files.isEmpty() ? juce::String() : files[0];
    }
} // namespace

const char* const HistoryLoadView::readableExtensions = "wav;wave;bwf;rf64;aif;aiff;aifc;flac";

juce::String HistoryLoadView::readableFilePatterns()
{
    // The join puts "*." between the names and the front one is prepended, so "wav;wave" would
    // become "*.wav;*.wave".
    return "*." + juce::StringArray::fromTokens (readableExtensions, ";", {}).joinIntoString (";*.");
}

HistoryLoadView::HistoryLoadView (TorvaneAudioProcessor& p)
    : processor (p), freeze (*processor.getValueTreeState().getRawParameterValue (ids::freeze))
{
    // A status from before this window opened is old news, unless the load is still running.
    const auto& status = processor.getHistoryFileLoader().status();
    // Marking the current number as seen keeps the first tick from showing that status again.
    statusShown = status.number;
    if (status.state == HistoryFileLoader::State::loading)
        showStatus (status);
}

HistoryLoadView::~HistoryLoadView() { stopTimer(); }

void HistoryLoadView::followShowing()
{
    // Polling runs only while the view is on screen.
    if (isShowing())
        startTimer (pollMs);
    else
        stopTimer();
}

void HistoryLoadView::dragAt (const juce::StringArray& files, juce::Point<int> point)
{
    // A point outside the view clears the highlight, as does dragEnded, which passes no files.
    const auto file = getLocalBounds().contains (point) ? chosenFile (files) : juce::String();
    const auto name = file.isEmpty() ? juce::String() : juce::File (file).getFileName();
    // Repaints only when the highlighted name changes, not on every move of the drag.
    if (name != highlightedFile)
    {
        highlightedFile = name;
        repaint();
    }
}

void HistoryLoadView::dragEnded() { dragAt ({}, {}); }

bool HistoryLoadView::drop (const juce::StringArray& files, juce::Point<int> point)
{
    dragEnded();
    const auto file = chosenFile (files);
    // A drop beside the view, or one with no files, is not taken and returns false.
    if (! getLocalBounds().contains (point) || file.isEmpty())
        return false;
    processor.loadAudioFile (juce::File (file));
    followStatus(); // "Loading ..." at once
    return true;
}

void HistoryLoadView::chooseFile()
{
    // Where the last file came from, else the music folder, else home.
    const auto last = processor.getHistoryFileLoader().status().file.getParentDirectory();
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    const auto folder = last.isDirectory()    ? last
                        : music.isDirectory() ? music
                                              : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    chooser = std::make_unique<juce::FileChooser> ("Load audio into the history", folder, readableFilePatterns());
    // The callback dies with the chooser, which dies with this view.
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this] (const juce::FileChooser& chosen)
                          {
                              const auto file = chosen.getResult();
                              // A cancelled chooser gives an empty File, and nothing is loaded.
                              if (file != juce::File())
                              {
                                  processor.loadAudioFile (file);
                                  followStatus();
                              }
                          });
}

void HistoryLoadView::followStatus()
{
    const auto& status = processor.getHistoryFileLoader().status();
    // A status number is shown once; on later ticks the same number only fades the banner.
    if (status.number != statusShown)
    {
        statusShown = status.number;
        showStatus (status);
    }
    // A banner with bannerShownMs 0 ("Loading ...") stays opaque until a new status replaces it;
    // others are checked each tick until their fade ends.
    if (! dismissed && bannerShownMs > 0)
    {
        // "Freeze is on" is no longer true once the user turns it off: the banner goes at once.
        const bool freezeTurnedOff = bannerSaysFrozen && freeze.load (std::memory_order_relaxed) < 0.5f;
        // dismissed is set before the repaint, so that last repaint draws the banner gone and
        // later ticks leave it alone.
        if (bannerOpacity() <= 0.0f || freezeTurnedOff)
            dismissed = true;
        repaint (getBannerBounds());
    }
}

void HistoryLoadView::showStatus (const HistoryFileLoader::Status& status)
{
    using State = HistoryFileLoader::State;
    const auto name = status.file.getFileName();
    bannerIsError = status.state == State::refused;
    bannerSaysFrozen = status.state == State::loaded;
    switch (status.state)
    {
        case State::loading:
            bannerText = "Loading " + name + " into the history...";
            // Zero keeps the banner fully opaque until the load's next status arrives.
            bannerShownMs = 0;
            break;
        case State::loaded:
            bannerText = "Loaded " + name + " (" + status.detail + "): Freeze is on";
            bannerShownMs = loadedShownMs;
            break;
        case State::refused:
            bannerText = "Cannot load " + name + ": " + status.detail;
            bannerShownMs = refusedShownMs;
            break;
        // An idle status has no banner: returning here leaves the previous banner and its timing
        // untouched.
        case State::idle:
            return;
    }
    bannerSince = juce::Time::getMillisecondCounter();
    // A new status brings back a banner the user had dismissed.
    dismissed = false;
    repaint();
}

float HistoryLoadView::bannerOpacity() const
{
    if (dismissed || bannerText.isEmpty())
        return 0.0f;
    if (bannerShownMs == 0)
        return 1.0f;
    // Unsigned subtraction keeps the age right even when the millisecond counter wraps.
    const auto age = static_cast<int> (juce::Time::getMillisecondCounter() - bannerSince);
    // For a loaded banner (4000 ms shown, 600 ms fade), an age of 4300 gives 1 - 300/600 = 0.5.
    // Before 4000 ms the value exceeds 1 and clamps to 1; after 4600 ms it clamps to 0.
    return juce::jlimit (0.0f, 1.0f, 1.0f - static_cast<float> (age - bannerShownMs) / fadeMs);
}

juce::Rectangle<int> HistoryLoadView::getBannerBounds() const
{
    const auto font = juce::Font (13.0f);
    // An error banner is wider by the close mark's strip at its right; the width is capped to
    // leave 8 px on each side of the view.
    const int wanted = font.getStringWidth (bannerText) + 2 * bannerPadding + (bannerIsError ? closeWidth : 0);
    const int width = juce::jmin (getWidth() - 16, wanted);
    return juce::Rectangle<int> (width, bannerHeight).withCentre ({getWidth() / 2, bannerTop + bannerHeight / 2});
}

// Outside a visible banner this is false, so clicks fall through to the line editors beneath.
bool HistoryLoadView::hitTest (int x, int y) { return bannerOpacity() > 0.0f && getBannerBounds().contains (x, y); }

void HistoryLoadView::mouseUp (const juce::MouseEvent&)
{
    dismissed = true;
    repaint();
}

void HistoryLoadView::paint (juce::Graphics& g)
{
    if (isHighlighted())
    {
        const auto area = getLocalBounds().toFloat().reduced (1.0f);
        g.setColour (accent.withAlpha (0.22f));
        g.fillRoundedRectangle (area, 5.0f);
        g.setColour (accent);
        g.drawRoundedRectangle (area, 5.0f, 2.0f);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (15.0f, juce::Font::bold));
        g.drawFittedText ("Drop to granulate " + highlightedFile, getLocalBounds().reduced (12, 0).withTrimmedTop (20),
                          juce::Justification::centred, 2);
    }

    const float opacity = bannerOpacity();
    if (opacity <= 0.0f)
        return;
    const auto box = getBannerBounds();
    g.setColour ((bannerIsError ? errorColour.darker (0.6f) : juce::Colour (0xff1d2226)).withMultipliedAlpha (0.94f * opacity));
    g.fillRoundedRectangle (box.toFloat(), 4.0f);
    g.setColour ((bannerIsError ? errorColour : accent).withMultipliedAlpha (opacity));
    g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 4.0f, 1.0f);
    g.setColour (juce::Colours::white.withMultipliedAlpha (opacity));
    g.setFont (13.0f);
    auto text = box.reduced (bannerPadding / 2, 0);
    if (bannerIsError)
        g.drawText (juce::String::charToString (0x00d7), text.removeFromRight (closeWidth), juce::Justification::centred);
    // One line of text, squeezed to as little as 80% width before it is cut short.
    g.drawFittedText (bannerText, text, juce::Justification::centred, 1, 0.8f);
}
} // namespace torvane
