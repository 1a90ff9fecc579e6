#pragma once

#include <string>
#include <vector>

namespace stk
{

class DSPClient;

/** The per-instance context of the building blocks: the sample rate, the listeners of
    sample-rate changes and the error switches. One per processor; it outlives every client. */
class DSPHost
{
public:
    DSPHost();

    DSPHost (const DSPHost&) = delete;
    DSPHost& operator= (const DSPHost&) = delete;

    /** When true, sine oscillators keep their table increment on a rate change. */
    bool ignoreSampleRateChange = false;
    /** Print warnings and status messages. */
    bool showWarnings = true;
    /** Print errors before throwing them. */
    bool printErrors = true;

    double getSampleRate() const noexcept   { return sampleRate; }

    /** Ignores rates <= 0 (and non-finite ones) and the current rate; otherwise stores the rate
        and tells every registered client, in registration order. */
    void setSampleRate (double rate);

    /** Appends the client unless it is already registered. Not owned. */
    void addSampleRateAlert (DSPClient* client);
    /** Removes the first occurrence of the client, keeping the order of the rest. */
    void removeSampleRateAlert (DSPClient* client);

    const std::vector<DSPClient*>& getSampleRateAlerts() const noexcept   { return sampleRateAlerts; }

    /** Kinds 0 and 1 print (when showWarnings is set) and return; kind 2 does nothing; any
        other kind prints (when printErrors is set) and throws StkError. Never throws for
        warnings, so a clamped value never interrupts the audio. */
    void handleError (const std::string& message, int kind);
    void handleError (const char* message, int kind);

private:
    double sampleRate = 44100.0;
    std::vector<DSPClient*> sampleRateAlerts;
};

} // namespace stk
