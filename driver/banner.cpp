#include "driver/banner.h"

#include "runtime/console.h"

namespace orv {

void PrintBanner() {
  PrintLine("     ORVANTIK - automatic data file converter for Kenwood 900mhz radios.");
  PrintLine("     Freeware by the ORVANTIK authors: not to be sold or used for profit.");
  PrintLine("     Latest information on the ORVANTIK web page: orvantik.example.org");
  PrintLine("");
  PrintLine("     Supports the following   : TK-431     (KPG16D)  ");
  PrintLine("                                TK-941/940 (KPG25D)  ");
  PrintLine("                                TK-481/981 (KPG49D) with Tunedit.");
  PrintLine("                                TK-481     (KPG35D) with Tunedit.");
  PrintLine("                  (800mhz Only) TK-930/HD  (KPG5D)  ");
  PrintLine("                                                          11-21-2007");
  PrintLine("");
  PrintLine("");
}

}  // namespace orv
