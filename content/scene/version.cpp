// The game's version, shown in logs and the web page.
namespace content {
const char* GameVersion() { return "0.1.0"; }
}  // namespace content
