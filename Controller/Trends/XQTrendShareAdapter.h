#pragma once

// Installs the application's share service as the trend cells' share service.
void installTrendShareService();
