#include "reports/reports.h"

#include <gtest/gtest.h>
