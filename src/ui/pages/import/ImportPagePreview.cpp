// The import step's preview of the selected track: choosing it from the
// table, its waveform and spectrogram (analysed on a thread of their own),
// auditioning it, the transport and readout, the timeline views' gestures,
// and zooming into a stretch of the file.
#include "ui/pages/import/ImportPage.h"

#include "core/audio/AudioIO.h"
#include "core/fs/NameText.h"
#include "core/model/Types.h"
#include "ui/AppState.h"
#include "ui/AsyncDialogs.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
// Keeps the preview panel in step with the table's selection. Choosing a readable track resets
// both timeline views to the whole file, takes its envelope from the waveform cache, queues a
// spectrogram job and, with autoplay on, starts auditioning it. spectrogramGeneration rises on
// each selection, each request and each return to the whole file, and any result carrying an older
// generation is ignored, so only the newest analysis is shown. Zooming moves visibleStart and
// visibleEnd at once; after the settle delay the visible stretch is analysed on its own, and
// dataStart and dataEnd record the stretch that the shown data covers.
const juce::String applicationName = "Corvane";

// Whole-file and zoomed analysis use the same FFT order and column count, so both fill the view
// the same way.
constexpr int spectrogramFftOrder = 10;
constexpr int spectrogramColumns = 700;
// A zoomed stretch gets its own envelope at this resolution, which replaces the whole-file
// envelope while zoomed in.
constexpr int zoomedEnvelopeBuckets = 2000;
// Each zoom step restarts this delay, so only the last step of a wheel gesture starts an analysis.
constexpr int zoomSettleMilliseconds = 220;
// These are passed to firstAudiblePosition when "Jump silence" picks where playback starts.
constexpr float jumpThreshold = 0.005f;
constexpr double jumpPreRollSeconds = 0.05;
} // namespace

// Analyses the whole file, or a stretch of it (then with its own envelope),
// and posts the result to the page; posts nothing once asked to stop.
class ImportPage::SpectrogramJob : public juce::ThreadPoolJob
{
public:
    // A rangeLength of 0 or less asks for the whole file; otherwise the start and the length are
    // seconds into the file.
    SpectrogramJob (ImportPage& owner, const juce::File& fileToAnalyse, int generationOfRequest, double rangeStart,
                    double rangeLength)
        : juce::ThreadPoolJob ("spectrogram"), page (&owner), file (fileToAnalyse), generation (generationOfRequest),
          rangeStartSeconds (rangeStart), rangeLengthSeconds (rangeLength)
    {
    }

    ~SpectrogramJob() override = default;

    JobStatus runJob() override
    {
        auto spectrogram = std::make_shared<SpectrogramData>();
        auto envelope = std::make_shared<WaveformEnvelope>();
        bool hasEnvelope = false;
        juce::String error;

        // Whole-file analysis reads the file itself and produces no envelope, since the waveform
        // cache supplies that one.
        if (rangeLengthSeconds <= 0.0)
        {
            *spectrogram = computeSpectrogramFromFile (file, error, spectrogramFftOrder, spectrogramColumns);
        }
        else
        {
            juce::AudioBuffer<double> samples;

            // If the read fails, yields no samples or the job was told to stop, the spectrogram
            // stays empty and the page clears the view.
            if (AudioIO::readFileSegment (file, 0.0, rangeStartSeconds, rangeLengthSeconds, samples, error)
                && samples.getNumSamples() > 0 && ! shouldExit())
            {
                AudioFileInfo info;
                juce::String infoError;
                // The rate turns sample counts into time; when the header cannot be read, 48000 is
                // assumed.
                const double rate = AudioIO::readInfo (file, info, infoError) && info.sampleRate > 0.0 ? info.sampleRate
                                                                                                        : 48000.0;
                *spectrogram = computeSpectrogram (samples, rate, spectrogramFftOrder, spectrogramColumns);
                *envelope = computeEnvelope (samples, rate, zoomedEnvelopeBuckets);
                hasEnvelope = true;
            }
        }

        // A job stopped for a newer request posts nothing.
        if (shouldExit())
            return jobHasFinished;

        // The results travel in shared_ptrs through a SafePointer, and the page checks their
        // generation before using them.
        juce::MessageManager::callAsync (
            [target = page, generationOfResult = generation, spectrogram, envelope, hasEnvelope]
            {
                if (auto* p = target.getComponent())
                    p->applySpectrogramResult (generationOfResult, std::move (*spectrogram), std::move (*envelope),
                                               hasEnvelope);
            });

        return jobHasFinished;
    }

private:
    juce::Component::SafePointer<ImportPage> page;
    const juce::File file;
    // The generation at request time, compared with the page's current generation when the result
    // arrives.
    const int generation;
    const double rangeStartSeconds;
    const double rangeLengthSeconds;
};

void ImportPage::selectedRowsChanged (int lastRowSelected)
{
    const auto* track = trackForRow (lastRowSelected);

    // A cleared selection or an unreadable track empties the preview instead of leaving the old
    // track on show.
    if (track != nullptr && isReadable (*track))
    {
        // The file and id are copied out first, so setSelectedFile receives values that do not
        // depend on the track staying alive.
        const auto file = track->file;
        const auto id = track->id;
        setSelectedFile (file, id);
    }
    else
    {
        setSelectedFile ({}, {});
    }

    refreshTransport();
}

// When autoplay has already started this track on selection, the toggle stops it; otherwise
// playback starts from auditionStartProportion.
void ImportPage::cellDoubleClicked (int rowNumber, int, const juce::MouseEvent&)
{
    const auto* track = trackForRow (rowNumber);
    if (track == nullptr || ! isReadable (*track))
        return;

    const auto file = track->file;
    const auto id = track->id;
    setSelectedFile (file, id);
    togglePlayback();
}

double ImportPage::trackLengthSeconds() const
{
    const auto* track = appState.session.findTrack (selectedTrackId);
    return track != nullptr ? lengthOf (*track) : 0.0;
}

double ImportPage::toViewProportion (double fileProportion) const
{
    const auto span = visibleEnd - visibleStart;
    if (span <= 0.0)
        return -1.0;

    const auto p = (fileProportion - visibleStart) / span;
    return p < 0.0 || p > 1.0 ? -1.0 : p;
}

void ImportPage::setSelectedFile (const juce::File& file, const juce::String& trackId)
{
    // The id as well: a removed and imported again file has a new one.
    if (file == selectedFile && trackId == selectedTrackId)
        return;

    selectedFile = file;
    selectedTrackId = trackId;

    // A zoom or split marker left from the previous track would not fit the new track's length, so
    // both views go back to the whole file.
    const auto length = trackLengthSeconds();
    for (auto* view : { (TimelineView*) &spectrogramView, (TimelineView*) &waveformView })
    {
        view->setSourceLengthSeconds (length);
        view->setSplitMarker (-1.0);
        view->setVisibleRange (0.0, 1.0);
        view->setDataRange (0.0, 1.0);
    }

    visibleStart = dataStart = 0.0;
    visibleEnd = dataEnd = 1.0;
    wholeFileButton->setEnabled (false);
    settleTimer.stopTimer();
    // Makes any spectrogram still being computed for the previous track stale, including when the
    // new selection is empty.
    ++spectrogramGeneration;

    if (file == juce::File())
    {
        titleLabel.setText ("Nothing selected", juce::dontSendNotification);
        spectrogramView.clearData();
        spectrogramView.setLoading (false);
        refreshSelectedEnvelope();
        return;
    }

    titleLabel.setText (paths::displayNameOf (file), juce::dontSendNotification);
    refreshSelectedEnvelope();
    requestSpectrogram (file);

    if (autoplayToggle.getToggleState())
    {
        // firstAudiblePosition gives a proportion, which the envelope's duration turns into
        // seconds; while no envelope is cached yet, playback starts at 0.
        const auto start = jumpSilenceToggle.getToggleState() && ! selectedEnvelope.isEmpty()
                               ? selectedEnvelope.firstAudiblePosition (jumpThreshold, jumpPreRollSeconds)
                                     * selectedEnvelope.durationSeconds
                               : 0.0;
        appState.preview.play ({ file }, appState.session.getPreset().exportSettings.masterSampleRate,
                               paths::displayNameOf (file), auditionKey(), start, -1.0);
    }
}

void ImportPage::refreshSelectedEnvelope()
{
    if (selectedFile == juce::File())
    {
        selectedEnvelope = {};
        envelopeFile = juce::File();
        waveformView.clearEnvelope();
        waveformView.setLoading (false);
        return;
    }

    // Already holding this file's envelope.
    if (envelopeFile == selectedFile && ! selectedEnvelope.isEmpty())
        return;

    // On a cache miss the view shows loading, and a later call that finds the envelope cached
    // fills it in.
    if (const auto cached = appState.waveforms.get (selectedFile))
    {
        selectedEnvelope = *cached;
        envelopeFile = selectedFile;

        // A zoomed view keeps the finer envelope of its own range.
        if (isWholeFileShown())
            waveformView.setEnvelope (selectedEnvelope);
        waveformView.setLoading (false);
        return;
    }

    selectedEnvelope = {};
    envelopeFile = juce::File();
    waveformView.clearEnvelope();
    waveformView.setLoading (true);
}

void ImportPage::requestSpectrogram (const juce::File& file)
{
    spectrogramView.setLoading (true);
    // Drops queued jobs and asks a running one to stop, waiting up to 200 ms; the generation bump
    // below covers a job that still manages to post.
    spectrogramPool.removeAllJobs (true, 200);

    const auto generation = ++spectrogramGeneration;
    double rangeStart = 0.0, rangeLength = 0.0;

    // When zoomed, only the visible stretch is analysed: a 120 s track showing 0.25–0.5 asks for
    // 30 s starting at 30 s.
    if (! isWholeFileShown())
    {
        const auto length = trackLengthSeconds();
        rangeStart = visibleStart * length;
        rangeLength = (visibleEnd - visibleStart) * length;
    }

    spectrogramPool.addJob (new SpectrogramJob (*this, file, generation, rangeStart, rangeLength), true);
}

void ImportPage::applySpectrogramResult (int generation, SpectrogramData spectrogram, WaveformEnvelope envelope,
                                         bool hasEnvelope)
{
    // Stale: a newer selection, request or return to the whole file came after this one.
    if (generation != spectrogramGeneration.load())
        return;

    if (spectrogram.isEmpty())
    {
        spectrogramView.clearData();
    }
    else
    {
        // Only whole-file results are kept, so applyZoom can show them again at once when zooming
        // back out.
        if (isWholeFileShown())
        {
            wholeFileSpectrogram = spectrogram;
            wholeFileSpectrogramFile = selectedFile;
        }
        spectrogramView.setData (std::move (spectrogram));
    }

    // dataStart and dataEnd were set before the request, so the views learn which stretch the new
    // data covers.
    spectrogramView.setDataRange (dataStart, dataEnd);
    waveformView.setDataRange (dataStart, dataEnd);
    spectrogramView.setLoading (false);

    // A zoomed result brings its own finer envelope; a whole-file result falls back to the cached
    // envelope, if there is one.
    if (hasEnvelope)
    {
        waveformView.setEnvelope (envelope);
        waveformView.setLoading (false);
    }
    else if (! selectedEnvelope.isEmpty())
    {
        waveformView.setEnvelope (selectedEnvelope);
        waveformView.setLoading (false);
    }
}

bool ImportPage::auditionIsActive() const
{
    return selectedTrackId.isNotEmpty() && appState.preview.isActive (auditionKey());
}

bool ImportPage::canAudition()
{
    if (selectedFile == juce::File())
        return false;

    if (appState.preview.hasDevice())
        return true;

    // Besides returning false, this shows a notice every time no device is available.
    dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "No audio output",
                         applicationName + " could not open an audio device, so auditioning is unavailable.\n\n"
                             + appState.preview.getDeviceError(),
                         this);
    return false;
}

double ImportPage::auditionStartProportion() const
{
    // The result is a proportion of the whole file, not of the view.
    if (jumpSilenceToggle.getToggleState() && ! selectedEnvelope.isEmpty())
        return selectedEnvelope.firstAudiblePosition (jumpThreshold, jumpPreRollSeconds);

    return 0.0;
}

void ImportPage::togglePlayback()
{
    if (splitInProgress || ! canAudition())
        return;

    auto& engine = appState.preview;

    // Loading counts as running, so pressing again while the audio loads stops it rather than
    // restarting it.
    if (auditionIsActive() && (engine.isPlaying() || engine.isLoading()))
    {
        engine.stop();
        refreshTransport();
        return;
    }

    playFromProportion (auditionStartProportion());
}

void ImportPage::playFromProportion (double proportion)
{
    if (splitInProgress || ! canAudition())
        return;

    // Without an envelope the duration is 0, so any proportion starts playback at 0 seconds.
    const auto duration = selectedEnvelope.durationSeconds > 0.0 ? selectedEnvelope.durationSeconds : 0.0;
    const auto start = juce::jlimit (0.0, 1.0, proportion) * duration;

    appState.preview.play ({ selectedFile }, appState.session.getPreset().exportSettings.masterSampleRate,
                           paths::displayNameOf (selectedFile), auditionKey(), start, -1.0);
    refreshTransport();
}

void ImportPage::refreshTransport()
{
    auto& engine = appState.preview;
    const bool active = auditionIsActive();

    transportButton.setEnabled (selectedFile != juce::File() && ! splitInProgress);
    transportButton.setPlaying (active && engine.isPlaying());
    transportButton.setBusy (active && engine.isLoading());

    double playhead = -1.0;
    // The playhead is drawn only for this track's audition and is converted to a view proportion;
    // -1 hides it when it falls outside the visible part.
    if (active)
        if (const auto p = engine.getPlayheadProportion(); p >= 0.0)
            playhead = toViewProportion (p);

    spectrogramView.setPlayheadProportion (playhead);
    waveformView.setPlayheadProportion (playhead);

    juce::String readout;
    if (active && engine.getLengthSeconds() > 0.0)
        readout = describeDuration (engine.getPositionSeconds()) + " / " + describeDuration (engine.getLengthSeconds());
    else if (! selectedEnvelope.isEmpty())
        readout = describeDuration (selectedEnvelope.durationSeconds);

    // The label is set only when the text changes.
    if (timeReadout.getText() != readout)
        timeReadout.setText (readout, juce::dontSendNotification);
}

void ImportPage::wireView (TimelineView& view, TimelineView& mirror)
{
    view.onSeek = [this] (double p)
    {
        // Views report proportions of their own width, which this maps into the file: with
        // 0.5–0.75 visible, a click at 0.4 seeks to 0.6.
        const auto q = visibleStart + p * (visibleEnd - visibleStart);
        auto& engine = appState.preview;

        if (auditionIsActive() && (engine.isPlaying() || engine.isLoading()))
        {
            engine.seekToProportion (q);
            refreshTransport();
        }
        else
        {
            playFromProportion (q);
        }
    };

    view.onSecondaryClick = [this] (double p) { offerSplitAt (visibleStart + p * (visibleEnd - visibleStart)); };

    view.onWheel = [this] (float delta, double p)
    {
        if (std::abs (delta) < 1.0e-6f)
            return;
        // Wheeling in shrinks the span to 80% and wheeling out widens it by 1.25, anchored at the
        // pointer.
        zoomBy (delta > 0.0f ? 0.8 : 1.25, p);
    };

    // Hovering over one view shows the same position in the other, its mirror.
    view.onHover = [&mirror] (double p) { mirror.setHoverProportion (p); };
}

//==============================================================================
// Zoom

void ImportPage::ZoomSettleTimer::timerCallback()
{
    // One-shot: the timer stops itself before analysing.
    stopTimer();
    page.analyseVisibleRange();
}

void ImportPage::zoomBy (double factor, double anchor)
{
    if (selectedFile == juce::File())
        return;

    const auto span = visibleEnd - visibleStart;
    const auto a = visibleStart + juce::jlimit (0.0, 1.0, anchor) * span;
    // The span stays between 1% of the file and the whole file.
    const auto newSpan = juce::jlimit (0.01, 1.0, factor * span);
    // Keeps the file point under the anchor at the same place in the view: from 0–1, anchor 0.5
    // and factor 0.8 give a span of 0.8 starting at 0.5 − 0.5 × 0.8 = 0.1, so 0.1–0.9 is shown.
    const auto newStart = a - (span > 0.0 ? (a - visibleStart) / span : 0.5) * newSpan;
    applyZoom (newStart, newStart + newSpan);
}

void ImportPage::applyZoom (double start, double end)
{
    const auto span = juce::jlimit (0.01, 1.0, end - start);
    // The start is clamped so the span fits inside the file: start −0.05 with span 0.3 becomes
    // 0–0.3.
    start = juce::jlimit (0.0, 1.0 - span, start);
    end = start + span;

    // An unchanged range, such as zooming out while the whole file is already shown, does nothing
    // and does not restart the timer.
    if (std::abs (start - visibleStart) < 1.0e-6 && std::abs (end - visibleEnd) < 1.0e-6)
        return;

    visibleStart = start;
    visibleEnd = end;
    wholeFileButton->setEnabled (! isWholeFileShown());
    spectrogramView.setVisibleRange (start, end);
    waveformView.setVisibleRange (start, end);

    refreshTransport();

    // Back at the whole file with its spectrogram kept, the kept spectrogram and the cached
    // envelope are shown at once; bumping the generation and cancelling jobs stops a zoomed result
    // still in progress from overwriting them.
    if (isWholeFileShown() && wholeFileSpectrogramFile == selectedFile && ! wholeFileSpectrogram.isEmpty())
    {
        dataStart = 0.0;
        dataEnd = 1.0;
        ++spectrogramGeneration;
        spectrogramPool.removeAllJobs (true, 200);
        spectrogramView.setData (wholeFileSpectrogram);
        spectrogramView.setDataRange (0.0, 1.0);
        spectrogramView.setLoading (false);

        if (const auto cached = appState.waveforms.get (selectedFile))
        {
            waveformView.setEnvelope (*cached);
            waveformView.setDataRange (0.0, 1.0);
            waveformView.setLoading (false);
        }

        settleTimer.stopTimer();
        return;
    }

    // Any other range restarts the settle delay, and the stretch is analysed when it runs out.
    settleTimer.startTimer (zoomSettleMilliseconds);
}

void ImportPage::analyseVisibleRange()
{
    if (selectedFile == juce::File())
        return;

    // The shown data already covers this stretch.
    if (std::abs (dataStart - visibleStart) < 1.0e-6 && std::abs (dataEnd - visibleEnd) < 1.0e-6)
        return;

    dataStart = visibleStart;
    dataEnd = visibleEnd;
    requestSpectrogram (selectedFile);
}

} // namespace brenlow::ui
