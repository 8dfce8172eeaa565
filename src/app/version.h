// The program's version, shown by --version and written into the package.
#pragma once

constexpr const char *glyphfall_version = "1.0.0";
