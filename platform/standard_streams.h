// The standard descriptors of a program that is started with some of them
// closed: a file opened later would take the free number and become the
// console (the screen's text written into a radio data file, or the file's
// own bytes answering the questions).
#pragma once

namespace orv::platform {

// Opens the null device on each of standard input, output and error that is
// closed. Called first thing, before any file is opened.
void OpenClosedStandardStreams();

// Makes a write to a pipe whose reader has gone fail with an error instead of
// ending the program in the middle of a run.
void KeepBrokenPipesFromEndingTheRun();

}  // namespace orv::platform
