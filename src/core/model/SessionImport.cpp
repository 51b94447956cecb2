/*
 * Imports dropped files and folders as tracks in two phases. scanImport walks the paths through
 * collectAudioFiles to build a list of candidates. It reads audio headers only for those that
 * would become tracks, judged against an ImportBasis snapshot of the list's file keys and free
 * room, and it checks the optional stop query between paths and between candidates. commitImport
 * then checks each file again against the tracks present at that moment, reads any header still
 * missing, files every track under a group for its folder through ensureGroupFor, and auto-assigns
 * when something was imported. importPaths runs all three steps at once.
 */
#include "core/model/Session.h"

#include "core/audio/AudioIO.h"
#include "core/fs/NameText.h"
#include "core/fs/SafePath.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace brenlow
{
namespace
{

// The folder with every symbolic link resolved, so two routes to one folder
// give one key.
juce::String canonicalFolderPath (const juce::File& folder)
{
   #if JUCE_WINDOWS
    return folder.getFullPathName();
   #else
    // realpath allocates its result with malloc, so the result is released with std::free; when
    // resolution fails the unresolved path is used instead.
    std::unique_ptr<char, decltype (&std::free)> resolved (realpath (folder.getFullPathName().toRawUTF8(), nullptr),
                                                          &std::free);
    return resolved != nullptr ? juce::String::fromUTF8 (resolved.get()) : folder.getFullPathName();
   #endif
}

// How files are told apart in the track list, matching juce::File equality.
juce::String fileKey (const juce::File& file)
{
    const auto& path = file.getFullPathName();
    // On a case-insensitive file system, A.wav and a.wav give one key.
    return juce::File::areFileNamesCaseSensitive() ? path : path.toLowerCase();
}

bool holdsAudioFileDirectly (const juce::File& folder)
{
    for (const auto& file : paths::entriesOf (folder, false))
        if (AudioIO::matchesImportWildcard (file))
            return true;

    return false;
}

// A dropped cue folder keeps its own name in the cues' relative paths, a
// dropped folder of cue folders does not add its own, and a dropped file's
// cue is named after its folder.
juce::File importRootFor (const juce::File& path)
{
    // Example: dropping /show/Cue1, which holds audio, gives root /show; dropping /show, which
    // holds only cue folders, keeps /show as root; a dropped /show/Cue1/a.wav gives root /show.
    if (path.isDirectory())
        return holdsAudioFileDirectly (path) ? paths::folderOf (path) : path;

    return paths::folderOf (paths::folderOf (path));
}

juce::String relativePathBelow (const juce::File& root, const juce::File& folder)
{
    // Compared as valid text: JUCE miscounts characters in malformed names.
    const auto rootPath = paths::displayPathOf (root);
    const auto folderPath = paths::displayPathOf (folder);

    // The result is empty when the folder is the root itself or is not below it. Example: root
    // /show and folder /show/Cue1/Intro give prefix /show/ and, after sanitising, normally
    // Cue1/Intro.
    if (folderPath.equalsIgnoreCase (rootPath))
        return {};

    // The file-system root already ends with the separator.
    const auto prefix = rootPath.endsWithChar (juce::File::getSeparatorChar())
                            ? rootPath
                            : rootPath + juce::File::getSeparatorString();

    if (! folderPath.startsWithIgnoreCase (prefix))
        return {};

    // Split at the system's separators only: elsewhere than on Windows a
    // backslash is a character of a name, made safe with the others below.
   #if JUCE_WINDOWS
    const auto separators = "/\\";
   #else
    const auto separators = "/";
   #endif

    juce::StringArray pieces;
    // Rejoining the pieces with "/" gives one separator style on every platform; empty pieces from
    // doubled separators are dropped.
    pieces.addTokens (folderPath.substring (prefix.length()), separators, "");
    pieces.removeEmptyStrings (false);

    for (auto& piece : pieces)
        piece = paths::sanitiseComponent (piece, "-", "untitled", 120);

    return pieces.joinIntoString ("/");
}

juce::String kilohertz (double rate)
{
    return juce::String (rate / 1000.0, 1);
}

juce::StringArray formatWarnings (const AudioFileInfo& info, double projectRate)
{
    juce::StringArray warnings;

    // Rates within half a hertz count as equal. Example: a 44100 Hz file in a 48000 Hz project
    // gets a warning that 44.1 kHz will be converted.
    if (std::abs (info.sampleRate - projectRate) > 0.5)
        warnings.add ("Sample rate is " + kilohertz (info.sampleRate) + " kHz; it will be converted to "
                      + kilohertz (projectRate) + " kHz.");

    // Mono and stereo files pass; files with three or more channels get a note.
    if (info.numChannels >= 3)
        warnings.add (juce::String (info.numChannels) + " channels; check that the delivery expects this width.");

    return warnings;
}

} // namespace

//==============================================================================
juce::String Session::ImportSummary::describe() const
{
    auto text = juce::String (imported) + " imported";

    if (alreadyInList > 0)
        text << ", " << alreadyInList << " already in the list";

    if (! alreadySplit.isEmpty())
        text << ", " << alreadySplit.size() << " already split";

    if (unreadable > 0)
        text << ", " << unreadable << " could not be read";

    return text;
}

bool Session::isSplitSource (const juce::File& file)
{
    auto name = paths::displayNameWithoutExtensionOf (file);

    // Trailing digits are stripped first, so kick_splitted2 counts as a split source while
    // kick_splitted_2 does not.
    while (name.isNotEmpty() && name.getLastCharacter() >= '0' && name.getLastCharacter() <= '9')
        name = name.dropLastCharacters (1);

    return name.endsWithIgnoreCase ("_splitted");
}

Session::ImportSummary Session::importPaths (const juce::Array<juce::File>& paths, bool recurse)
{
    return commitImport (scanImport (paths, recurse, importBasis()));
}

Session::ImportBasis Session::importBasis() const
{
    ImportBasis basis;
    basis.filesInList.reserve (tracks.size());

    for (auto& track : tracks)
        basis.filesInList.insert (fileKey (track.file));

    // The room is clamped at zero, so a list already at or over the limit reads no headers during
    // the scan.
    basis.room = juce::jmax (0, maximumTracks - (int) tracks.size());
    return basis;
}

Session::ImportScan Session::scanImport (const juce::Array<juce::File>& paths, bool recurse, const ImportBasis& basis,
                                         const StopQuery& shouldStop)
{
    ImportScan scan;
    std::vector<Candidate> candidates;

    for (auto& path : paths)
    {
        if (shouldStop && shouldStop())
        {
            scan.stopped = true;
            return scan;
        }

        // A fresh set is made for each dropped path, because it only guards against links looping
        // back; files reached twice are merged later by file key.
        FolderSet foldersBeingScanned;
        collectAudioFiles (path, importRootFor (path), recurse, 0, candidates, foldersBeingScanned, scan.summary);
    }

    // Headers are read only for files that will become tracks as things
    // stand; the commit reads any other it turns out to need.
    std::unordered_set<juce::String> seen;
    seen.reserve (candidates.size());
    int newFiles = 0;
    scan.files.reserve (candidates.size());

    for (auto& candidate : candidates)
    {
        if (shouldStop && shouldStop())
        {
            scan.stopped = true;
            return scan;
        }

        ScannedFile scanned;
        scanned.candidate = candidate;
        const auto key = fileKey (candidate.file);

        // Here only the first sighting of a file not already listed, and only up to the free room,
        // gets its header read; the rest keep read false for the commit.
        if (basis.filesInList.count (key) == 0 && seen.insert (key).second && newFiles < basis.room)
        {
            ++newFiles;
            scanned.read = true;

            // A failed read with no message gets a generic one, so an empty readError always means
            // the header was read.
            if (! AudioIO::readInfo (candidate.file, scanned.info, scanned.readError) && scanned.readError.isEmpty())
                scanned.readError = "The file could not be read.";
        }

        scan.files.push_back (std::move (scanned));
    }

    return scan;
}

Session::ImportSummary Session::commitImport (ImportScan scan)
{
    auto summary = std::move (scan.summary);

    std::unordered_set<juce::String> filesInList;
    // The set is rebuilt from the tracks present now rather than taken from the basis, so files
    // added after the basis was taken are still counted as duplicates.
    filesInList.reserve (tracks.size() + scan.files.size());

    for (auto& track : tracks)
        filesInList.insert (fileKey (track.file));

    const auto projectRate = preset.exportSettings.masterSampleRate;

    for (auto& scanned : scan.files)
    {
        const auto& candidate = scanned.candidate;

        // The limit is checked before each file, so the message is added once and every remaining
        // file is left out.
        if ((int) tracks.size() >= maximumTracks)
        {
            summary.messages.add ("Stopped at the limit of " + juce::String (maximumTracks) + " tracks.");
            break;
        }

        if (! filesInList.insert (fileKey (candidate.file)).second)
        {
            ++summary.alreadyInList;
            continue;
        }

        if (! scanned.read)
        {
            scanned.read = true;
            if (! AudioIO::readInfo (candidate.file, scanned.info, scanned.readError) && scanned.readError.isEmpty())
                scanned.readError = "The file could not be read.";
        }

        TrackItem track;
        track.id = TrackItem::makeId();
        track.file = candidate.file;
        track.groupId = ensureGroupFor (candidate).id;

        // An unreadable file still becomes a track, holding its error instead of info and
        // warnings.
        if (scanned.readError.isEmpty())
        {
            track.info = scanned.info;
            track.warnings = formatWarnings (scanned.info, projectRate);
            ++summary.imported;
        }
        else
        {
            track.readError = scanned.readError;
            ++summary.unreadable;
            summary.messages.add (track.displayFileName() + ": " + scanned.readError);
        }

        tracks.push_back (std::move (track));
    }

    notifyTracksChanged();

    // Auto-assignment runs only when at least one file was read successfully.
    if (summary.imported > 0)
        autoAssignAll();

    return summary;
}

void Session::collectAudioFiles (const juce::File& path, const juce::File& root, bool recurse, int depth,
                                 std::vector<Candidate>& candidates, FolderSet& foldersBeingScanned,
                                 ImportSummary& summary)
{
    const auto candidateLimitReached = [&candidates] { return (int) candidates.size() >= maximumCandidates; };

    if (candidateLimitReached())
        return;

    if (path.existsAsFile())
    {
        // A file named directly is taken whatever its extension; reading it
        // decides whether it is audio.
        if (isSplitSource (path))
            summary.alreadySplit.add (paths::displayNameOf (path));
        else
            candidates.push_back ({ path, root });

        return;
    }

    if (! path.isDirectory())
    {
        summary.messages.add ("'" + paths::displayPathOf (path) + "' is neither a file nor a folder.");
        return;
    }

    const auto canonical = canonicalFolderPath (path);

    if (foldersBeingScanned.count (canonical) > 0)
        return;  // a link back up the tree: this folder is being scanned already

    // Depth counts folders below the dropped path, which is depth 0, so a folder at exactly
    // maximumFolderDepth is still scanned.
    if (depth > maximumFolderDepth)
    {
        summary.messages.add ("Stopped scanning below '" + paths::displayNameOf (path) + "': the folder tree is deeper than "
                              + juce::String (maximumFolderDepth) + " levels.");
        return;
    }

    // The folder stays in the set only while its subtree is walked and is erased at the end, so
    // the set holds only the current chain of ancestors; a folder reached by two separate routes
    // is scanned twice.
    foldersBeingScanned.insert (canonical);

    bool stoppedByLimit = false;

    for (auto& file : paths::entriesOf (path, false))
    {
        if (! AudioIO::matchesImportWildcard (file))
            continue;

        if (candidateLimitReached())
        {
            stoppedByLimit = true;
            break;
        }

        if (isSplitSource (file))
            summary.alreadySplit.add (paths::displayNameOf (file));
        else
            candidates.push_back ({ file, root });
    }

    // A folder's files are collected before its subfolders, and reaching the candidate limit skips
    // the subfolders altogether.
    if (! stoppedByLimit && recurse)
        for (auto& folder : paths::entriesOf (path, true))
            collectAudioFiles (folder, root, true, depth + 1, candidates, foldersBeingScanned, summary);

    foldersBeingScanned.erase (canonical);
}

TrackGroup& Session::ensureGroupFor (const Candidate& candidate)
{
    const auto folder = paths::folderOf (candidate.file);
    // Groups are keyed by folder, so all files of one folder share one group.
    const auto id = TrackGroup::makeIdFor (folder);

    // Files of one folder come one after another, so the newest cue is the
    // likeliest match.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if (it->id == id)
            return *it;

    TrackGroup group;
    group.id = id;
    const auto folderName = paths::displayNameOf (folder);
    // A folder whose name is blank takes the import root's name instead.
    group.name = folderName.trim().isNotEmpty() ? folderName : paths::displayNameOf (candidate.root);
    group.folder = folder;
    group.relativePath = relativePathBelow (candidate.root, folder);
    group.included = true;
    group.trimStartSeconds = 0.0;

    groups.push_back (std::move (group));
    // The reference points into groups and stays valid only until groups next grows; commitImport
    // takes the id from it at once.
    return groups.back();
}

} // namespace brenlow
