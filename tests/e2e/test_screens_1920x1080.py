# e2e-screen: 1920x1080
"""The working screens on a 1920x1080 screen: each inside the screen with its
buttons reachable, footers and marks readable over accessibility (see
screen_tour.py)."""
from harness import run
from screen_tour import tour


def test_screens():
    tour("1920x1080")


if __name__ == "__main__":
    run(test_screens)
