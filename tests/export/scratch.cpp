/*
 * Gives each test a folder of its own and plain byte-for-byte file access; the folder lives as
 * long as its object.
 */
#include "scratch.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <sstream>

ScratchFolder::ScratchFolder() {
  static int serial = 0;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::ostringstream name;
  // The process id separates test programs running at once, the serial number the folders within
  // one of them.
  name << temp << "vxexport-" << GetCurrentProcessId() << "-" << ++serial;
  folder_ = name.str();
  CreateDirectoryA(folder_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder_ + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string file = Path(found.cFileName);
      // The listing includes the folder's own "." and ".." entries. In a do-while, continue still
      // runs the condition, so the search moves on.
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        continue;
      // Windows refuses to delete a read-only file, so the attribute is cleared first.
      SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(file.c_str());
    } while (FindNextFileA(search, &found));
    // An open search can keep the folder in use, so it is closed before the removal.
    FindClose(search);
  }
  RemoveDirectoryA(folder_.c_str());
}

std::string ScratchFolder::Path(const std::string& name) const {
  return folder_ + "\\" + name;
}

bool FileExists(const std::string& path) {
  // True for a folder as well as a file.
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += '\r';
    out += c;
  }
  return out;
}
