// Must not compile as part of the model or the document: the application lies above them.
#include "app/tapp.h"
