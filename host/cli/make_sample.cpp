// orbimap-sample: writes a synthetic equirectangular panorama that shows at a
// glance whether a reprojection is right: a sky and a ground gradient, a
// graticule every 15 degrees (equator and prime meridian stronger), and round
// coloured marks at the four horizon directions and at both poles. The marks
// are circles on the sphere, so they stretch in this image as the projection
// stretches them, and come out round in a conformal view.
//
// usage: orbimap-sample OUTPUT [--size WxH]   (default 2048 x 1024)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/image_io.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Colour {
  double r, g, b;
};

Colour Mix(const Colour& a, const Colour& b, double t) {
  return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A mark: a disc of 7 degrees' radius around a direction, with a dark rim.
struct Mark {
  double longitude, latitude;  // degrees
  Colour colour;
};

const Mark kMarks[] = {
    {0, 0, {0.90, 0.10, 0.10}},    // front (the image's centre, +z): red
    {90, 0, {0.10, 0.75, 0.15}},   // a quarter turn right: green
    {180, 0, {0.95, 0.85, 0.10}},  // behind (the left and right edges): yellow
    {-90, 0, {0.85, 0.20, 0.85}},  // a quarter turn left: magenta
    {0, 90, {1.00, 1.00, 1.00}},   // zenith (the top row): white
    {0, -90, {0.10, 0.85, 0.90}},  // nadir (the bottom row): cyan
};

void Direction(double longitudeDeg, double latitudeDeg, double d[3]) {
  const double lon = longitudeDeg * kPi / 180.0, lat = latitudeDeg * kPi / 180.0;
  d[0] = std::cos(lat) * std::sin(lon);
  d[1] = std::sin(lat);
  d[2] = std::cos(lat) * std::cos(lon);
}

// Coverage 0..1 of a line at distance d pixels, half width w pixels.
double LineCoverage(double d, double w) {
  return std::clamp(w + 0.5 - d, 0.0, 1.0);
}

Colour SamplePixel(int32_t x, int32_t y, int32_t width, int32_t height) {
  const double longitude = (x + 0.5) / width * 360.0 - 180.0;
  const double latitude = 90.0 - (y + 0.5) / height * 180.0;
  // The sky above the horizon, the ground below.
  Colour c = latitude >= 0
                 ? Mix(Colour{0.78, 0.87, 1.00}, Colour{0.12, 0.30, 0.72}, latitude / 90.0)
                 : Mix(Colour{0.62, 0.50, 0.32}, Colour{0.20, 0.15, 0.10}, -latitude / 90.0);
  // The graticule, one pixel wide (three on the equator and the prime
  // meridian), measured in image pixels.
  const double pxPerDegX = width / 360.0, pxPerDegY = height / 180.0;
  const double latLine = std::round(latitude / 15.0) * 15.0;
  const double lonLine = std::round(longitude / 15.0) * 15.0;
  const double dLat = std::fabs(latitude - latLine) * pxPerDegY;
  const double dLon = std::fabs(longitude - lonLine) * pxPerDegX;
  const double latWidth = latLine == 0.0 ? 1.5 : 0.5;
  const double lonWidth = lonLine == 0.0 ? 1.5 : 0.5;
  const double grid = std::max(LineCoverage(dLat, latWidth), LineCoverage(dLon, lonWidth));
  c = Mix(c, Colour{1.0, 1.0, 1.0}, 0.7 * grid);
  // The marks, measured as angles on the sphere and smoothed over
  // about one pixel's angle.
  double d[3];
  Direction(longitude, latitude, d);
  const double pixelAngle = 180.0 / height;
  for (const Mark& m : kMarks) {
    double e[3];
    Direction(m.longitude, m.latitude, e);
    const double dot = std::clamp(d[0] * e[0] + d[1] * e[1] + d[2] * e[2], -1.0, 1.0);
    const double angle = std::acos(dot) * 180.0 / kPi;
    const double rim = std::clamp((8.0 - angle) / pixelAngle, 0.0, 1.0);
    const double disc = std::clamp((7.0 - angle) / pixelAngle, 0.0, 1.0);
    c = Mix(c, Colour{0.05, 0.05, 0.05}, rim);
    c = Mix(c, m.colour, disc);
  }
  return c;
}

bool ParseSize(const char* text, int32_t& width, int32_t& height) {
  char tail = 0;
  return std::sscanf(text, "%dx%d%c", &width, &height, &tail) == 2 && width >= 2 && height >= 1 &&
         width <= 65536 && height <= 65536;
}

}  // namespace

int main(int argc, char** argv) {
  int32_t width = 2048, height = 1024;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--size" && i + 1 < argc) {
      if (!ParseSize(argv[++i], width, height)) {
        std::fprintf(stderr, "orbimap-sample: --size %s: expected WIDTHxHEIGHT\n", argv[i]);
        return 1;
      }
    } else if (arg == "--help" || arg == "-h") {
      std::puts(
          "usage: orbimap-sample OUTPUT [--size WxH]\n"
          "Writes a synthetic equirectangular panorama (default 2048 x 1024) as\n"
          "JPEG, PNG or TIFF by OUTPUT's extension and prints its path.");
      return 0;
    } else if (!output && arg[0] != '-') {
      output = argv[i];
    } else {
      std::fprintf(stderr, "orbimap-sample: unexpected argument %s\n", argv[i]);
      return 1;
    }
  }
  if (!output) {
    std::fprintf(stderr, "usage: orbimap-sample OUTPUT [--size WxH]\n");
    return 1;
  }
  HostImage image;
  InitImage(image, width, height, 3, false, 8);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const Colour c = SamplePixel(x, y, width, height);
      uint8_t* p = image.pixels.data() + (static_cast<size_t>(y) * width + x) * 3;
      p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0, 1.0) * 255.0));
      p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0, 1.0) * 255.0));
      p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0, 1.0) * 255.0));
    }
  }
  const ImageIoResult written = WriteImageFile(output, image);
  if (written.status != ImageIoStatus::ok) {
    std::fprintf(stderr, "orbimap-sample: %s\n", written.message.c_str());
    return 1;
  }
  std::printf("%s\n", output);
  return 0;
}
