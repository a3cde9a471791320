#pragma once
// The player of sound files. Elements decide in the simulation thread when it plays, stops
// and rewinds; every operation may be called from any thread.
//
// The default player runs a sound command found on PATH when the program starts using it
// ("aplay", "paplay" or "pw-play"), one process per play, given the file name as an argument
// (never through a shell). Without such a command no file can be opened, and the player
// stays silent.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvex::platform {

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;
    // False when the file cannot be played here (no sound command, no readable file); the
    // player is then closed and ignores the other calls.
    virtual bool Open(const std::string& fileName) = 0;
    virtual bool IsOpen() const = 0;
    // Plays from the current position; goes on when it plays already. At the end of the
    // file it starts again from the beginning.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Rewind() = 0;
    virtual bool Playing() = 0;
};

using MediaPlayerMaker = std::function<std::unique_ptr<MediaPlayer>()>;

std::unique_ptr<MediaPlayer> CreateMediaPlayer();
// Replaces the maker (tests install a recording fake); an empty maker restores the default.
void SetMediaPlayerMaker(MediaPlayerMaker maker);

// A player that runs `command` with `leadingArgs`, "--" and the file name for each play.
std::unique_ptr<MediaPlayer> CreateCommandMediaPlayer(std::string command, std::vector<std::string> leadingArgs);

// The sound command of this system: the first of "aplay", "paplay", "pw-play" found in the
// folders of `pathList` (PATH's form); empty when there is none.
std::string FindSoundCommand(const std::string& pathList);

}  // namespace korvex::platform
