#include "updater_delegate.h"
