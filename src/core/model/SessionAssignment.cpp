/*
 * Runs the automatic assignment passes and the user's assignment edits. Each pass first copies the
 * session's options into the engine, asks it for a decision per usable track from the track's
 * display file name and the preset's schema, and writes that decision onto the track; a change is
 * then recorded as a history snapshot and listeners are told. Preset replacement goes through here
 * too: assignments to stems the new schema lacks are cleared first, then tracks are assigned again
 * as the kind of change requires. Keyword suggestions read the schema and the cue's track names
 * without changing anything.
 */
#include "core/model/Session.h"

#include "core/assign/NameNormalizer.h"

namespace brenlow
{
namespace
{

bool isUntouched (const TrackItem& track)
{
    // Manual and locked assignments are the user's; only tracks with no choice or an automatic one
    // count as untouched.
    return track.source == AssignmentSource::none || track.source == AssignmentSource::automatic;
}

} // namespace

void Session::prepareEngine()
{
    // Copied before every pass so a change to the options takes effect on the next pass.
    engine.fuzzyEnabled = assignmentOptions.fuzzyEnabled;
    engine.maxEditDistance = assignmentOptions.maxEditDistance;
    engine.minFuzzyLength = assignmentOptions.minFuzzyLength;
}

void Session::applyDecision (TrackItem& track, const AssignmentDecision& decision) const
{
    track.stemId = decision.stemId;
    track.confidence = decision.confidence;
    track.reason = decision.explanation;
    track.matchedKeywords = decision.matchedKeywords;
    track.scores = decision.scores;
    // A decision with no stem leaves the track with no source, so it still counts as untouched for
    // later passes.
    track.source = track.stemId.isNotEmpty() ? AssignmentSource::automatic : AssignmentSource::none;
}

void Session::autoAssignAll()
{
    prepareEngine();

    for (auto& track : tracks)
    {
        // Only a lock protects a track; manual choices are assigned again.
        if (track.source == AssignmentSource::locked)
            continue;

        if (! isUsable (track))
        {
            track.stemId.clear();
            track.source = AssignmentSource::none;
            track.confidence = AssignmentConfidence::unassigned;
            // The read error is shown as the reason the track was left unassigned.
            track.reason = track.readError;
            continue;
        }

        applyDecision (track, engine.assign (preset.schema, track.displayFileName()));
    }

    // A snapshot is pushed and listeners told even when no track changed.
    pushHistory();
    notifyAssignmentsChanged();
}

void Session::reassignUntouchedTracks()
{
    prepareEngine();
    bool anyStemChanged = false;

    for (auto& track : tracks)
    {
        // Manual and locked tracks keep their stems here, unlike in autoAssignAll, which redoes
        // manual ones.
        if (! isUsable (track) || ! isUntouched (track))
            continue;

        const auto previousStem = track.stemId;
        applyDecision (track, engine.assign (preset.schema, track.displayFileName()));
        // Only a different stem counts; a new confidence or reason alone still notifies but adds
        // no snapshot.
        anyStemChanged = anyStemChanged || track.stemId != previousStem;
    }

    if (anyStemChanged)
        pushHistory();

    notifyAssignmentsChanged();
}

void Session::setPreset (Preset newPreset)
{
    preset = std::move (newPreset);
    // Runs before autoAssignAll, so a cleared assignment may be assigned again by the pass that
    // follows.
    dropAssignmentsToUnknownStems();
    notifyPresetChanged();
    // The full pass reassigns manual choices too; only locked tracks survive a preset swap
    // untouched.
    autoAssignAll();
}

void Session::updatePresetInPlace (Preset edited)
{
    // Taken before the move, since the old preset is gone afterwards.
    const auto previousSignature = preset.schema.matchingSignature();

    preset = std::move (edited);
    dropAssignmentsToUnknownStems();
    notifyPresetChanged();

    // Names, colours, codes, export settings and metadata never move a track.
    if (preset.schema.matchingSignature() != previousSignature)
        reassignUntouchedTracks();
}

bool Session::clearAssignmentsToUnknownStems()
{
    bool anyChanged = false;

    for (auto& track : tracks)
    {
        // Locked tracks are cleared as well: a lock cannot keep a stem the schema no longer has.
        if (track.stemId.isEmpty() || preset.schema.findById (track.stemId) != nullptr)
            continue;

        track.stemId.clear();
        track.source = AssignmentSource::none;
        track.confidence = AssignmentConfidence::unassigned;
        track.reason = "The stem this track was assigned to no longer exists in the schema.";
        track.matchedKeywords.clear();
        track.scores.clear();
        anyChanged = true;
    }

    return anyChanged;
}

void Session::dropAssignmentsToUnknownStems()
{
    // Pushes a snapshot and notifies only when some track was actually cleared.
    if (clearAssignmentsToUnknownStems())
    {
        pushHistory();
        notifyAssignmentsChanged();
    }
}

void Session::assignTracks (const juce::StringArray& trackIds, const juce::String& stemId, bool lock)
{
    // An unknown non-empty stem makes the whole call do nothing, with no error returned; an empty
    // stem id means unassign.
    if (stemId.isNotEmpty() && preset.schema.findById (stemId) == nullptr)
        return;

    const auto listed = findTracksMutable (trackIds);

    for (auto* track : listed)
    {
        track->stemId = stemId;
        track->scores.clear();
        track->matchedKeywords.clear();

        if (stemId.isNotEmpty())
        {
            // The lock flag matters only when assigning; unassigning always leaves the track
            // unlocked with no source.
            track->source = lock ? AssignmentSource::locked : AssignmentSource::manual;
            track->confidence = AssignmentConfidence::confident;
            track->reason = lock ? "Assigned and locked by the user." : "Assigned by the user.";
        }
        else
        {
            track->source = AssignmentSource::none;
            track->confidence = AssignmentConfidence::unassigned;
            track->reason = "Unassigned by the user.";
        }
    }

    // Every track found counts as changed, also one that had that stem already.
    if (! listed.empty())
    {
        pushHistory();
        notifyAssignmentsChanged();
    }
}

void Session::setLocked (const juce::StringArray& trackIds, bool locked)
{
    // Unlocking turns a locked track into a manual one, so it keeps its stem but later full passes
    // may move it.
    const auto wanted = locked ? AssignmentSource::locked : AssignmentSource::manual;
    bool anyChanged = false;

    for (auto* track : findTracksMutable (trackIds))
    {
        // A track with no stem cannot be locked; it is skipped and left as it was.
        if (track->stemId.isNotEmpty() && track->source != wanted)
        {
            track->source = wanted;
            anyChanged = true;
        }
    }

    if (anyChanged)
    {
        pushHistory();
        notifyAssignmentsChanged();
    }
}

bool Session::addKeywordRule (const juce::String& stemId, const juce::String& keyword, juce::String& error)
{
    auto* stem = preset.schema.findById (stemId);

    if (stem == nullptr)
    {
        error = "That stem is not part of the current schema.";
        return false;
    }

    // The trimmed keyword is both what is checked and what is stored.
    const auto pattern = keyword.trim();

    if (pattern.isEmpty())
    {
        error = "A rule needs a keyword.";
        return false;
    }

    if ((int) stem->rules.size() >= maximumRulesPerStem)
    {
        error = "This stem already has the maximum number of rules.";
        return false;
    }

    // Duplicates are judged case-insensitively, so "Brass" is refused when "brass" exists.
    for (auto& rule : stem->rules)
    {
        if (rule.pattern.equalsIgnoreCase (pattern))
        {
            error = "'" + pattern + "' is already a rule for " + stem->displayName + ".";
            return false;
        }
    }

    KeywordRule rule;
    rule.pattern = pattern;
    // A keyword with a space, such as "high strings", becomes a phrase rule; a single word is a
    // token rule.
    rule.mode = pattern.containsChar (' ') ? MatchMode::phrase : MatchMode::token;
    rule.priority = 0;
    rule.note = "Added from the review screen.";
    stem->rules.push_back (std::move (rule));

    // The correction that prompted the rule is already in place; the rule
    // acts from the next assignment pass on.
    notifyPresetChanged();
    return true;
}

juce::StringArray Session::suggestKeywordsFor (const juce::String& trackId) const
{
    const auto* track = findTrack (trackId);

    if (track == nullptr)
        return {};

    std::unordered_set<juce::String> usedWords;

    // Collected in lower case so a suggestion is compared with rule words without regard to case.
    for (auto& stem : preset.schema.stems)
        for (auto& rule : stem.rules)
            for (auto& word : normalizeKeyword (rule.pattern))
                usedWords.insert (word.toLowerCase());

    // A word in the name of every track of the cue (a cue prefix, a project
    // code) tells this track from none of the others: as a rule it would
    // claim the whole cue. A cue of one track has no others to tell apart.
    std::unordered_set<juce::String> sharedWords;
    const auto cueTracks = tracksInGroup (track->groupId);

    if (cueTracks.size() > 1)
    {
        // Starts from this track's own words and narrows them to those every other cue track
        // shares; for example, names tokenized as "1m01 Strings High" and "1m01 Brass" leave only
        // "1m01".
        for (auto& token : normalizeFileName (track->displayFileName()).tokens)
            sharedWords.insert (token.toLowerCase());

        for (const auto* other : cueTracks)
        {
            // Pointer comparison works because both come from the same `tracks` vector.
            if (other == track)
                continue;

            std::unordered_set<juce::String> words;

            for (auto& token : normalizeFileName (other->displayFileName()).tokens)
                if (sharedWords.count (token.toLowerCase()) > 0)
                    words.insert (token.toLowerCase());

            sharedWords = std::move (words);

            // Once nothing is shared, the remaining tracks cannot add anything back.
            if (sharedWords.empty())
                break;
        }
    }

    juce::StringArray suggestions;

    for (auto& token : normalizeFileName (track->displayFileName()).tokens)
    {
        const auto word = token.toLowerCase();

        // Skips words of two characters or fewer, all-digit words, words already in a rule and
        // cue-wide words.
        if (token.length() <= 2 || token.containsOnly ("0123456789") || usedWords.count (word) > 0
            || sharedWords.count (word) > 0)
            continue;

        // Keeps the token's original case and drops repeats of the same spelling.
        suggestions.addIfNotAlreadyThere (token);
    }

    return suggestions;
}

} // namespace brenlow
