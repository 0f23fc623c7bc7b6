# stream_value.bash: sourced by the e2e scripts that look into the videos they make.
# stream_value FILE v|a ENTRY: one value of the file's first video or audio stream.
stream_value() {
  ffprobe -v error -select_streams "$2:0" -show_entries "stream=$3" -of default=nw=1:nk=1 "$1"
}
