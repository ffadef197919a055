// The library's own hidden top-level window: the owner of its forms and the
// window its application object stands for, never the host's. Created on the
// thread that first asks for it (the host's user-interface thread) and
// destroyed when the library unloads. Elsewhere than Windows there is none.
#pragma once

namespace r10::platform {

inline constexpr const wchar_t* kApplicationWindowClass = L"R10Application";

// The window, created on the first call; null where there are no windows.
void* EnsureApplicationWindow();

// Destroys the window, if any (the library unloading).
void DestroyApplicationWindow();

// The module this code is linked into (the library when it is one): window
// classes registered with it belong to the library, not to the host's
// executable. Null elsewhere than Windows.
void* OwnModule();

}  // namespace r10::platform
