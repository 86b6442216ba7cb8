// The one unit that compiles stb_image's decoder; everything else includes the header only.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
