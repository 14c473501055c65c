#include "host/win32/pictures_folder.hpp"

// windows.h first: the shell's headers need its types.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace velumo {

std::filesystem::path windows_pictures_folder() {
  wchar_t* named = nullptr;
  std::filesystem::path folder = ".";
  if (SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &named) == S_OK && named) {
    folder = named;
  }
  CoTaskMemFree(named);
  return folder;
}

}  // namespace velumo
