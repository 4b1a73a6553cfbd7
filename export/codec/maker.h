// The product's name and the maker's web address as the written files
// carry them (the JPEG comment, the EXIF software entry, the IPTC source,
// caption and first keyword, and the exporters' headers).
#pragma once

constexpr const char* kSoftwareName = "Orbimap 2";
constexpr const char* kMakerWebAddress = "https://orbimap.example";
