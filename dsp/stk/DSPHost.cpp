/*
 * Holds the shared sample rate, passes its changes to registered clients and turns reported
 * problems into stderr output or exceptions. Clients are raw pointers, so each must be removed
 * before it is destroyed.
 */
#include "dsp/stk/DSPHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include "dsp/stk/DSPClient.h"
#include "dsp/stk/StkError.h"

namespace stk
{

DSPHost::DSPHost() = default;

void DSPHost::setSampleRate (double rate)
{
    // Written as a negated comparison so that NaN is rejected too.
    if (! (rate > 0.0) || ! std::isfinite (rate) || rate == sampleRate)
        return;

    const double oldRate = sampleRate;
    // Stored before the loop, so a client calling getSampleRate from its callback reads the new
    // rate.
    sampleRate = rate;

    // Index loop: a client may not add or remove alerts while being told, but stay safe if it does.
    for (size_t i = 0; i < sampleRateAlerts.size(); ++i)
        sampleRateAlerts[i]->sampleRateChanged (rate, oldRate);
}

void DSPHost::addSampleRateAlert (DSPClient* client)
{
    // A duplicate entry would get each change twice and survive a single removal.
    if (std::find (sampleRateAlerts.begin(), sampleRateAlerts.end(), client) == sampleRateAlerts.end())
        sampleRateAlerts.push_back (client);
}

void DSPHost::removeSampleRateAlert (DSPClient* client)
{
    auto it = std::find (sampleRateAlerts.begin(), sampleRateAlerts.end(), client);

    if (it != sampleRateAlerts.end())
        sampleRateAlerts.erase (it);
}

static void printLine (const std::string& message)
{
    std::fputs (message.c_str(), stderr);
    std::fputc ('\n', stderr);
    std::fflush (stderr);
}

void DSPHost::handleError (const std::string& message, int kind)
{
    if (kind == StkError::STATUS || kind == StkError::WARNING)
    {
        if (showWarnings)
            printLine (message);

        return;
    }

    if (kind == StkError::DEBUG_PRINT)
        return;

    if (printErrors)
        printLine (message);

    throw StkError (message, kind);
}

void DSPHost::handleError (const char* message, int kind)
{
    // Constructing a std::string from a null pointer is undefined, so null becomes an empty
    // message.
    handleError (std::string (message != nullptr ? message : ""), kind);
}

} // namespace stk
