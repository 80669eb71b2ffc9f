#pragma once

#include "data/BlockLoader.h"

// For the life of the guard, record sets read a fixed number of rows a slice, so that a
// handful of rows arrives over several events as a very large set's do.
class RowsPerSlice
{
public:
    explicit RowsPerSlice(int cRows) { BlockLoader::SetRowsPerSlice(cRows); }
    ~RowsPerSlice() { BlockLoader::SetRowsPerSlice(0); }
    RowsPerSlice(const RowsPerSlice&) = delete;
    RowsPerSlice& operator=(const RowsPerSlice&) = delete;
};
