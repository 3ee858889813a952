/*
 * Prints the fixed opening text of a run, line by line and in this order, to the console it is
 * given. It asks nothing and keeps no state.
 */
#include "driver/banner.h"

#include "runtime/console.h"

namespace orv {

void PrintBanner(Console& console) {
  console.PrintLine("     ORVANTIK - automatic data file converter for Kenwood 900mhz radios.");
  console.PrintLine("     Freeware by the ORVANTIK authors: not to be sold or used for profit.");
  // The home page is a release setting (cmake/Version.cmake).
  console.PrintLine("     Latest information on the ORVANTIK web page: " ORVANTIK_HOME_PAGE);
  console.PrintLine("");
  // In these rows the radio names start at column 32, counted from 0; on the TK-930/HD row
  // "(800mhz Only)" takes up part of the padding.
  console.PrintLine("     Supports the following   : TK-431     (KPG16D)  ");
  console.PrintLine("                                TK-941/940 (KPG25D)  ");
  console.PrintLine("                                TK-481/981 (KPG49D) with Tunedit.");
  console.PrintLine("                                TK-481     (KPG35D) with Tunedit.");
  console.PrintLine("                  (800mhz Only) TK-930/HD  (KPG5D)  ");
  console.PrintLine("                                                          11-21-2007");
  console.PrintLine("");
  console.PrintLine("");
}

}  // namespace orv
