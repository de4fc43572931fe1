#include "texception.h"
