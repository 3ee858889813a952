#pragma once
namespace orv {
// The lines every run shows after the file is chosen.
void PrintBanner();
}  // namespace orv
