// The flat exports of VornService.dll.
#include "VornService.h"
