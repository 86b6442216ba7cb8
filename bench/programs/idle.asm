; Never draws: a jump to itself, executed over and over.
idle:   JP idle
