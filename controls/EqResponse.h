#pragma once

// Magnitude response of the EQ bands and crossover filters on the 241-point display grid, in dB.
// Pure arithmetic on device values: no widgets, no channel state. The device does the real
// filtering; this only shows what it will do.

namespace EqResponse {

constexpr int GridPoints = 241;

// One peaking band as the device stores it: centre frequency in Hz, bandwidth index, gain code
// (600 is 0 dB, one step is 0.1 dB).
struct Band
{
    int freq;
    int bwIndex;
    int gain;
};

// One crossover filter: corner in Hz, type (Linkwitz-Riley, Butterworth, Bessel), slope index.
struct Crossover
{
    int freq;
    int type;
    int slope;
};

// Level of one band; exactly 0 everywhere for a band at 0 dB.
void bandLevel(const Band &band, double *out);
// Level of the high-pass or low-pass filter; exactly 0 everywhere while it is off.
void highPassLevel(const Crossover &filter, double *out);
void lowPassLevel(const Crossover &filter, double *out);

// The whole channel: the sum of the levels of the bands and both filters, computed as one
// cascade (the product of every section's power gain and one logarithm per grid point).
void totalLevel(const Band *bands, int bandCount, const Crossover &highPass, const Crossover &lowPass,
                double *out);

// log10(f / 20) of every grid point, for the x axis.
const double *gridDecades();

} // namespace EqResponse
