#include "screens/home_route.h"

#include "screens/home.h"
#include "toolkit/route.h"

namespace HomeRoute {

Route *make(int initialTab)
{
    return new PageRoute(new HomeScreen(initialTab), QStringLiteral("home"));
}

} // namespace HomeRoute
