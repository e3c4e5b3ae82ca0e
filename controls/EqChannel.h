#pragma once

// Which channel an EQ picture shows and how its markers are numbered: the bands first, then the
// high-pass handle H and the low-pass handle L right after them. The EQ model holds the one copy
// of these facts; the graph, its geometry and the crossover fields read them from there.

#include "device/DataModel.h"

struct EqChannel
{
    int side = 0; // InputSide or OutputSide; any other value shows nothing
    int channel = 0;
    // The numbering of the channel last loaded; 0 until a channel that exists was.
    int bandCount = 0;
    int hIndex = 0;
    int lIndex = 0;
    bool geqMode = false; // band markers move in gain only

    // The bands of a side (0 for an unknown side) and the markers of its handles.
    static constexpr int bandCountOf(int side)
    {
        return side == InputSide ? InputBandCount : side == OutputSide ? OutputBandCount : 0;
    }
    static constexpr int crossoverMarker(int side, bool high) { return bandCountOf(side) + (high ? 0 : 1); }

    bool isBound() const
    {
        return channel >= 0 && channel < (side == InputSide ? InputCount : side == OutputSide ? OutputCount : 0);
    }
    // Numbers the markers for the side; the caller has checked that the channel exists.
    void numberMarkers()
    {
        bandCount = bandCountOf(side);
        hIndex = crossoverMarker(side, true);
        lIndex = crossoverMarker(side, false);
    }
};
