// What orvantik-view shows in a console window of its own: on Windows, where
// a user dropped data files on orvantik-view.exe or double-clicked it, and
// the window closes when the program ends. A user there never typed an
// option: a dropped file gets the preview, which is what they need before
// loading a radio, and a double click lists the data files of the folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "view/view_command.h"

namespace orv::view {

// The parts to show in turn (each part's out, then its err). nullopt when the
// arguments hold an option: that command runs as from a Command Prompt.
// folder_files: the ordinary files of the current folder, for a run without
// arguments.
std::optional<std::vector<CommandResult>> OwnWindowView(const std::vector<std::string>& args,
                                                        const ViewFiles& files,
                                                        const std::vector<std::string>& folder_files);

// The exit status of the parts once shown (shown: standard output took them).
int OwnWindowExitStatus(const std::vector<CommandResult>& parts, bool shown);

}  // namespace orv::view
