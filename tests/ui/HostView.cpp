/*
 * Records what a processor tells its host and answers questions about it. The listener callbacks
 * all pass through record(), which appends to one event log in order of arrival, and the queries
 * scan that log afresh each time, so clearing it starts a new observation. The view is registered
 * from construction to destruction, so the processor must outlive it.
 */
#include "HostView.h"

#include <ostream>

HostView::HostView (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }

HostView::~HostView() { processor.removeListener (this); }

void HostView::record (Kind kind, int index, float value)
{
    const auto& parameters = processor.getParameters();
    juce::String id;

    // Parameters without a stable identifier are logged by position, so index 3 becomes "#3".
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[index]))
        id = hosted->getParameterID();
    else
        id = "#" + juce::String (index);

    events.push_back ({ kind, id, value });
}

void HostView::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    record (Kind::change, index, newValue);
}

void HostView::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    // Gesture callbacks carry no value, so the parameter's current one is read instead.
    record (Kind::begin, index, processor.getParameters()[index]->getValue());
}

void HostView::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    record (Kind::end, index, processor.getParameters()[index]->getValue());
}

int HostView::count (Kind kind, const juce::String& id) const
{
    int n = 0;
    for (const auto& e : events)
        n += (e.kind == kind && e.id == id) ? 1 : 0;
    return n;
}

int HostView::begins (const juce::String& id) const { return count (Kind::begin, id); }
int HostView::ends (const juce::String& id) const { return count (Kind::end, id); }
int HostView::changes (const juce::String& id) const { return count (Kind::change, id); }

float HostView::lastValue (const juce::String& id) const
{
    // Searching backwards makes the first match the latest change. The fallback of -1 lies outside
    // the normalised range of 0 to 1, so it cannot be mistaken for a real value.
    for (auto e = events.rbegin(); e != events.rend(); ++e)
        if (e->kind == Kind::change && e->id == id)
            return e->value;

    return -1.0f;
}

juce::StringArray HostView::touched() const
{
    juce::StringArray ids;
    for (const auto& e : events)
        ids.addIfNotAlreadyThere (e.id);
    return ids;
}

bool HostView::isOneGesture (const juce::String& id) const
{
    // Walks the parameter's own events: begin, one or more changes, end.
    int stage = 0;
    // Stage 1 is open, 2 is open with a change, 3 is closed. Begin, change, change, end gives 1,
    // 2, 2, 3. An end straight after a begin fails at stage 1, and any event after the end fails
    // at stage 3.
    for (const auto& e : events)
    {
        if (e.id != id)
            continue;

        if (stage == 0 && e.kind == Kind::begin)
            stage = 1;
        else if (stage >= 1 && stage <= 2 && e.kind == Kind::change)
            stage = 2;
        else if (stage == 2 && e.kind == Kind::end)
            stage = 3;
        else
            return false;
    }
    return stage == 3;
}

std::vector<HostView::Gesture> HostView::gestures (const juce::String& id) const
{
    std::vector<Gesture> found;
    for (const auto& e : events)
    {
        if (e.id != id)
            continue;

        // Ends are not looked at: a change counts towards the latest begin, and one before the
        // first begin is dropped. wellFormed() tells whether the changes lay inside their
        // gestures.
        if (e.kind == Kind::begin)
            found.push_back ({});
        else if (e.kind == Kind::change && ! found.empty())
        {
            ++found.back().changes;
            found.back().lastValue = e.value;
        }
    }
    return found;
}

bool HostView::wellFormed (const juce::String& id) const
{
    bool open = false;
    for (const auto& e : events)
    {
        if (e.id != id)
            continue;

        // The first test catches a begin while a gesture is open, and a change or an end while
        // none is.
        if ((e.kind == Kind::begin) == open || (e.kind == Kind::change && ! open))
            return false;

        if (e.kind != Kind::change)
            open = ! open;
    }
    // A parameter without events passes here, whereas isOneGesture() rejects it.
    return ! open;
}

bool HostView::allOneGesture() const
{
    // An empty log fails, so an action that never reached the host does not count as one gesture.
    const auto ids = touched();
    if (ids.isEmpty())
        return false;

    for (const auto& id : ids)
        if (! isOneGesture (id))
            return false;

    return true;
}

// Changes show four decimals, for example "host saw: begin output set output=0.5000 end output".
std::ostream& operator<< (std::ostream& os, const HostView& view)
{
    os << "host saw:";
    for (const auto& e : view.events)
        os << ' '
           << (e.kind == HostView::Kind::begin ? "begin "
               : e.kind == HostView::Kind::end ? "end "
                                               : "set ")
           << (e.id + (e.kind == HostView::Kind::change ? "=" + juce::String (e.value, 4) : juce::String()))
                  .toStdString();
    return os;
}
