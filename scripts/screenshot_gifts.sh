#!/usr/bin/env bash
# Draws docs/screenshots/gifts.png: the room window with gifts given from the gift panels.
exec "$(dirname "$0")/screenshot_room.sh" gifts
