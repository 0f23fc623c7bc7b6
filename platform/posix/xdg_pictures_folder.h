// xdg_pictures_folder.h: where a POSIX desktop keeps the user's pictures.
#pragma once

#include <functional>
#include <string>

namespace qf {

// Where pictures go, as xdg-user-dir resolves PICTURES: XDG_PICTURES_DIR from the user's
// user-dirs.dirs (in XDG_CONFIG_HOME, else ~/.config), else from the environment; else
// ~/Pictures when it is a folder; else the current folder. A configured folder that does
// not exist yet is made. environment stands for getenv.
using Environment = std::function<const char*(const char*)>;
std::string picturesFolder(const Environment& environment);

}  // namespace qf
