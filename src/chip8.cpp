#include "chip8.h"
