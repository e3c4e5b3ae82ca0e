#pragma once

// The delay display unit of the whole program: 4 milliseconds (start), 5 centimetres,
// 6 inches. Written only by the delay dialog's unit selector.
extern int delayUnit;
