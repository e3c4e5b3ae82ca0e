#pragma once

#include <cstdint>

// A 16-bit field stored little endian whatever the host: records are the device's wire
// format and the content of scene files, so they are kept as plain bytes.
struct le16
{
    uint8_t b[2];

    constexpr operator uint16_t() const { return uint16_t(b[0] | (b[1] << 8)); }
    le16 &operator=(uint16_t v)
    {
        b[0] = uint8_t(v & 0xFF);
        b[1] = uint8_t(v >> 8);
        return *this;
    }
    le16 &operator+=(int d) { return *this = uint16_t(int(*this) + d); }
    le16 &operator-=(int d) { return *this = uint16_t(int(*this) - d); }
};
static_assert(sizeof(le16) == 2, "le16 must be two bytes");

inline uint16_t getLe16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
inline void putLe16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t(v >> 8);
}
